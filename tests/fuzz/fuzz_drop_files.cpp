// Any bytes as a file drop block: never reads outside it, and the names it
// gives contain no terminator.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "clipboard/DropFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // A copy of exactly the given size, so ASan sees any read past its end.
    std::vector<std::uint8_t> block(data, data + size);
    DropHeader header;
    if (!ReadDropHeader(block, header)) return 0;
    auto names = header.fWide ? DecodeWideFileNames(block, header.pFiles)
                              : DecodeAnsiFileNames(block, header.pFiles, SystemText());
    for (const auto& name : names)
        if (header.fWide && name.find(u'\0') != std::u16string::npos) std::abort();
    return 0;
}
