#pragma once
// A text as a failure message shows it: line breaks, tabs, other controls and
// lone surrogate halves by name or number, the rest as it reads.
#include <string>
#include <string_view>

#include "platform/Text.h"

inline std::string Show(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\r')
            out += "<CR>";
        else if (c == u'\n')
            out += "<LF>";
        else if (c == u'\t')
            out += "<TAB>";
        else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF))
            out += "<" + std::to_string(static_cast<int>(c)) + ">";
        else
            out += Utf16ToUtf8(std::u16string_view(&c, 1));
    }
    return out;
}
