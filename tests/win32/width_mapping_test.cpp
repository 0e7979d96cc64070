// The width and kana mappings through the real LCMapStringEx: the same table
// the native tables are checked against.
#include <gtest/gtest.h>

#include <string>

#include "platform/SystemText.h"
#include "platform/Text.h"
#include "unit/WidthKanaCases.h"

namespace {

std::string Codes(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += std::to_string(static_cast<unsigned>(c)) + " ";
    return out;
}

TEST(Win32WidthKana, GivesWhatTheNativeTablesGive) {
    for (const auto& c : kWidthKanaCases)
        EXPECT_EQ(Codes(SystemText().MapWidthAndKana(c.before, c.how)), Codes(c.after)) << c.name;
}

// A long text is mapped in pieces: a sound mark at any place, even on a line
// longer than a piece, still joins its katakana.
TEST(Win32WidthKana, LongTextsMapAsTheirLinesDo) {
    std::u16string lines, expected;
    for (int i = 0; i < 700000; ++i) {
        lines += i % 2 ? u"ｶﾞ\r\n" : u"ﾊﾟﾎﾟ";
        expected += i % 2 ? u"ガ\r\n" : u"パポ";
    }
    EXPECT_TRUE(SystemText().MapWidthAndKana(lines, WidthKanaMapping::HalfToFullWidth) == expected);
    std::u16string oneLine, oneExpected;
    for (int i = 0; i < 1500000; ++i) oneLine += u"ｳﾞ", oneExpected += u"ヴ";
    EXPECT_TRUE(SystemText().MapWidthAndKana(oneLine, WidthKanaMapping::HalfToFullWidth) == oneExpected);
}

}  // namespace
