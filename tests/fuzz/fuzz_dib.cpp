// Any bytes as a packed DIB: never reads outside the copy, and what it calls
// drawable has its colour table and pixels inside it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formatview/Dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // A copy of exactly the given size, so ASan sees any read past its end.
    std::vector<std::uint8_t> block(data, data + size);
    DibInfo info = ReadDib(block);
    if (info.drawable && (!info.structureOk || !Fits(size, info.bitsOffset, info.bitsSize))) std::abort();
    if (info.structureOk && info.bitsOffset > size) std::abort();
    if (!info.structureOk && info.problems.empty()) std::abort();
    DibLines(info);
    if (auto file = BmpFileHeader(info, size)) {
        std::uint32_t offBits = (*file)[10] | ((*file)[11] << 8) | ((*file)[12] << 16) | (std::uint32_t{(*file)[13]} << 24);
        if (offBits != kBmpFileHeaderSize + info.bitsOffset) std::abort();
    }
    return 0;
}
