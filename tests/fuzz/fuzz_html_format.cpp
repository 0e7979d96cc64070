// Any bytes as an "HTML Format" block: never reads outside the copy, and every
// offset it keeps lies inside the block and in order.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formatview/HtmlFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<std::uint8_t> block(data, data + size);
    HtmlFormatInfo info = ReadHtmlHeader(block);
    for (const auto& field : info.fields)
        if (field.offset && *field.offset > size) std::abort();
    auto in = [&](HtmlField f) { return info[f].offset; };
    if (in(HtmlField::StartFragment) && in(HtmlField::EndFragment) &&
        *in(HtmlField::StartFragment) > *in(HtmlField::EndFragment))
        std::abort();
    if (in(HtmlField::StartHTML) && in(HtmlField::EndHTML) && *in(HtmlField::StartHTML) > *in(HtmlField::EndHTML))
        std::abort();
    ReadHtmlFormat(block);
    return 0;
}
