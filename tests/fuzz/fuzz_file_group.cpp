// Any bytes as a file group descriptor, wide and ANSI: never reads outside the
// copy, lists no more files than the count or the block allows.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formatview/FileGroup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<std::uint8_t> block(data, data + size);
    for (bool wide : {true, false}) {
        FileGroupInfo info = ReadFileGroup(block, wide, SystemText(), {932, u""});
        const std::size_t record = wide ? kFileDescriptorWSize : kFileDescriptorASize;
        if (info.count && (info.files.size() > *info.count || 4 + info.files.size() * record > size)) std::abort();
        for (const auto& file : info.files)
            if (wide && file.name.size() > 260) std::abort();
        FileGroupText(block, wide, SystemText(), {932, u""});
    }
    return 0;
}
