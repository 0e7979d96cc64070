// The UTF-8 conversions every file and message goes through.
#include <gtest/gtest.h>

#include <string>

#include "platform/Text.h"

namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Text cut in the middle of a pair (an emoji halved by another program) still
// gives valid UTF-8: each lone half is one U+FFFD, its neighbours untouched.
TEST(Utf16ToUtf8, LoneSurrogateHalvesBecomeTheReplacementCharacter) {
    const char16_t hi = 0xD800, lo = 0xDC00, lastHi = 0xDBFF, lastLo = 0xDFFF;
    const struct {
        const char* what;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {"a high half between letters", {u'a', hi, u'b'}, "a\xEF\xBF\xBD" "b"},
        {"a low half between letters", {u'a', lo, u'b'}, "a\xEF\xBF\xBD" "b"},
        {"the highest of each", {lastHi, u'x', lastLo}, "\xEF\xBF\xBD" "x\xEF\xBF\xBD"},
        {"a high half at the end", {u'a', hi}, "a\xEF\xBF\xBD"},
        {"a low half first", {lo, u'a'}, "\xEF\xBF\xBD" "a"},
        {"two high halves, then a pair", {hi, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"a pair reversed", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a pair, then a low half", {0xD83D, 0xDE00, lo}, "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
        {"Japanese beside a half", {u'あ', hi, u'\r', u'\n'}, "\xE3\x81\x82\xEF\xBF\xBD\r\n"},
        {"the neighbours of the range", {0xD7FF, 0xE000}, "\xED\x9F\xBF\xEE\x80\x80"},
        {"the highest pair", {lastHi, lastLo}, "\xF4\x8F\xBF\xBF"},
        {"a zero unit stays", {u'a', 0, u'b'}, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Utf16ToUtf8(c.text);
        EXPECT_EQ(Hex(bytes), Hex(c.bytes));
        // Valid: the strict reader takes every byte as it stands.
        EXPECT_EQ(Hex(Utf16ToUtf8(Utf8ToUtf16(bytes))), Hex(bytes));
    }
}

}  // namespace
