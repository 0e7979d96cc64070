#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "history/LineText.h"
#include "history/LineTools.h"
#include "platform/SystemText.h"
#include "platform/Text.h"
#include "unit/ShowText.h"
#include "unit/WidthKanaCases.h"

namespace {

using Core = std::function<std::u16string(std::u16string)>;

struct ToolCase {
    const char* name;
    Core core;
    std::u16string before, after;
};

const Core kDedup = [](std::u16string t) { return DeleteAllDuplicateLines(std::move(t)); };
Core Join(std::u16string_view separator) {
    return [separator](std::u16string t) { return JoinLinesWith(std::move(t), separator); };
}
const Core kSortCase = [](std::u16string t) { return SortLinesIgnoringCase(t, SystemText()); };
const Core kSortNatural = [](std::u16string t) { return SortLinesNatural(t); };
const Core kReverse = [](std::u16string t) { return ReverseLines(std::move(t)); };
const Core kInvisible = [](std::u16string t) { return DeleteInvisibleCharacters(std::move(t)); };

const ToolCase kCases[] = {
    // Every core on an empty history and on one line, with and without its break.
    {"dedup empty", kDedup, u"", u""},
    {"join empty", Join(u","), u"", u""},
    {"sort case empty", kSortCase, u"", u""},
    {"sort natural empty", kSortNatural, u"", u""},
    {"reverse empty", kReverse, u"", u""},
    {"invisible empty", kInvisible, u"", u""},
    {"dedup one line", kDedup, u"a", u"a\r\n"},
    {"join one line", Join(u","), u"a\r\n", u"a\r\n"},
    {"sort case one line", kSortCase, u"a", u"a\r\n"},
    {"sort natural one line", kSortNatural, u"a\r\n", u"a\r\n"},
    {"reverse one line", kReverse, u"a", u"a\r\n"},

    {"dedup keeps first and order", kDedup, u"b\r\na\r\nb\r\nc\r\na\r\n", u"b\r\na\r\nc\r\n"},
    {"dedup last line without break", kDedup, u"x\r\ny\r\nx", u"x\r\ny\r\n"},
    {"dedup last line new without break", kDedup, u"x\r\nx\r\ny", u"x\r\ny\r\n"},
    {"dedup empty lines", kDedup, u"\r\na\r\n\r\n\r\n", u"\r\na\r\n"},
    {"dedup prefixes differ", kDedup, u"ab\r\na\r\nab\r\nabc\r\na", u"ab\r\na\r\nabc\r\n"},
    {"dedup lone CR LF are characters", kDedup, u"a\rb\r\na\nb\r\na\rb\r\nab", u"a\rb\r\na\nb\r\nab\r\n"},
    {"dedup widths differ", kDedup, u"ガ\r\nｶﾞ\r\nガ\r\nＡ\r\nA\r\nＡ", u"ガ\r\nｶﾞ\r\nＡ\r\nA\r\n"},

    {"join comma", Join(u","), u"a\r\nb\r\nc\r\n", u"a,b,c\r\n"},
    {"join nothing, last without break", Join(u""), u"a\r\nb\r\nc", u"abc\r\n"},
    {"join space keeps empty lines", Join(u" "), u"a\r\n\r\nb", u"a  b\r\n"},
    {"join tab, lone breaks stay", Join(u"\t"), u"a\rb\r\nc\nd", u"a\rb\tc\nd\r\n"},
    {"join empty lines", Join(u","), u"\r\n\r\n", u",\r\n"},

    {"case ties in plain order", kSortCase, u"b\r\nA\r\na\r\nB", u"A\r\na\r\nB\r\nb\r\n"},
    {"case full-width letters", kSortCase, u"ｂ\r\nＡ\r\nａ\r\nc\r\nＢ", u"c\r\nＡ\r\nａ\r\nＢ\r\nｂ\r\n"},
    {"case mixed widths", kSortCase, u"Ｂ\r\na\r\nB\r\nＡ\r\nb", u"a\r\nB\r\nb\r\nＡ\r\nＢ\r\n"},
    {"case empty lines first, prefixes", kSortCase, u"ab\r\n\r\nA\r\nAB", u"\r\nA\r\nAB\r\nab\r\n"},
    {"case not upper folding", kSortCase, u"_\r\nZ\r\na", u"_\r\na\r\nZ\r\n"},
    {"case surrogates as they are", kSortCase, u"\U00010428\r\n\U00010400\r\n\xD800", u"\xD800\r\n\U00010400\r\n\U00010428\r\n"},

    {"natural numbers", kSortNatural, u"file10\r\nfile2\r\nfile1", u"file1\r\nfile2\r\nfile10\r\n"},
    {"natural full-width digits", kSortNatural, u"file１０\r\nfile２\r\nfile3\r\n", u"file２\r\nfile3\r\nfile１０\r\n"},
    {"natural mixed-width numbers", kSortNatural, u"file１2\r\nfile9\r\nfile1１", u"file9\r\nfile1１\r\nfile１2\r\n"},
    {"natural equal numbers in plain order", kSortNatural, u"file２\r\nfile2\r\nfile02", u"file02\r\nfile2\r\nfile２\r\n"},
    {"natural leading zeros", kSortNatural, u"a007\r\na7\r\na06\r\na0\r\na00\r\na", u"a\r\na0\r\na00\r\na06\r\na007\r\na7\r\n"},
    {"natural longer than any integer", kSortNatural, u"n123456789012345678901234567890\r\nn99999999999999999999",
     u"n99999999999999999999\r\nn123456789012345678901234567890\r\n"},
    {"natural later runs", kSortNatural, u"v1.10.2\r\nv1.9.10\r\nv1.9.9", u"v1.9.9\r\nv1.9.10\r\nv1.10.2\r\n"},
    {"natural digits among others", kSortNatural, u"a\r\n1\r\nB\r\na-\r\na1", u"1\r\nB\r\na\r\na-\r\na1\r\n"},
    // Every number ranks where '0' does, whatever its width, so no three lines
    // order in a circle (9 < : by code, : < １ by code, １ < 9 as numbers).
    {"natural numbers rank as one", kSortNatural, u"x:\r\nx9\r\nx１\r\nx/", u"x/\r\nx１\r\nx9\r\nx:\r\n"},
    {"natural numbers sharing their first digits", kSortNatural, u"x12\r\nx1a\r\nx100\r\nx1２", u"x1a\r\nx12\r\nx1２\r\nx100\r\n"},
    {"natural empty lines first", kSortNatural, u"b\r\n\r\na\r\n", u"\r\na\r\nb\r\n"},

    {"reverse", kReverse, u"a\r\nb\r\nc", u"c\r\nb\r\na\r\n"},
    {"reverse with last break", kReverse, u"a\r\nb\r\n", u"b\r\na\r\n"},
    {"reverse empty lines", kReverse, u"\r\na\r\nb\r\n\r\n", u"\r\nb\r\na\r\n\r\n"},
    {"reverse lone breaks inside lines", kReverse, u"a\n\rb\r\nc\r\r\n\nd", u"\nd\r\nc\r\r\na\n\rb\r\n"},
    {"reverse keeps pairs", kReverse, u"\U00010428x\r\ny\U00010400\xD800", u"y\U00010400\xD800\r\n\U00010428x\r\n"},

    {"invisible all six", kInvisible, u"a\u200Bb\u200C\u200D\r\n\uFEFFc\u2060\u00AD",  u"ab\r\nc"},
    {"invisible others stay", kInvisible, u"\u00A0\u3000\u200E\u180E\u2061\r\n", u"\u00A0\u3000\u200E\u180E\u2061\r\n"},
    {"invisible surrogates stay", kInvisible, u"\xD800\u200B\xDC00\U00010428", u"\xD800\xDC00\U00010428"},
};

TEST(LineTools, Cases) {
    for (const auto& c : kCases) EXPECT_EQ(Show(c.core(c.before)), Show(c.after)) << c.name;
}

// The rebuilds in place move kept lines over dropped ones: over many lines,
// with repeats near and far and the same hashes' neighbours, they must give
// what a plain set gives.
TEST(LineTools, DedupMatchesSetOverManyLines) {
    std::u16string text;
    std::vector<std::u16string> expected;
    std::set<std::u16string> seen;
    std::uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        std::u16string line(static_cast<size_t>((x >> 16) % 5), u'a');
        line += IntToStr((x >> 8) % 3000);
        text += line;
        text += u"\r\n";
        if (seen.insert(line).second) expected.push_back(line);
    }
    EXPECT_EQ(DeleteAllDuplicateLines(std::move(text)), JoinLines(expected));
}

// The sort goes deeper three units at a time and orders lines folded alike
// at the end: over many short lines of few letters, where both happen often,
// it must give the order of a plain comparison.
TEST(LineTools, CaseBlindSortMatchesAPlainComparison) {
    const std::u16string letters = u"aAbBａＡ-";
    std::vector<std::u16string> lines;
    std::u16string text;
    std::uint32_t x = 7;
    for (int i = 0; i < 4000; ++i) {
        std::u16string line;
        x = x * 1103515245u + 12345u;
        for (std::uint32_t n = (x >> 16) % 9; n > 0; --n) {
            x = x * 1103515245u + 12345u;
            line += letters[(x >> 16) % letters.size()];
        }
        text += line + u"\r\n";
        lines.push_back(line);
    }
    const auto folded = [](std::u16string s) {
        for (auto& c : s)
            if (c == u'A' || c == u'B' || c == u'Ａ') c = static_cast<char16_t>(c + 0x20);
        return s;
    };
    std::sort(lines.begin(), lines.end(), [&](const std::u16string& a, const std::u16string& b) {
        const std::u16string fa = folded(a), fb = folded(b);
        return fa != fb ? fa < fb : a < b;
    });
    EXPECT_EQ(SortLinesIgnoringCase(text, SystemText()), JoinLines(lines));
}

TEST(LineTools, ReverseTwiceGivesTheLines) {
    std::u16string text;
    for (int i = 0; i < 5000; ++i) text += IntToStr(i * 7919 % 1000) + (i % 3 ? u"\r" : u"\n") + u"\r\n";
    const std::u16string before = text;
    std::u16string once = ReverseLines(std::move(text));
    EXPECT_NE(once, before);
    EXPECT_EQ(ReverseLines(std::move(once)), before);
}

TEST(LineTools, WidthAndKanaCases) {
    for (const auto& c : kWidthKanaCases)
        EXPECT_EQ(Show(MapWidthAndKana(std::u16string(c.before), c.how, SystemText())), Show(c.after)) << c.name;
}

// Full-width and back gives the half-width text again, and the other way.
TEST(LineTools, WidthRoundTrips) {
    const std::u16string half = u"ABC xyz 019 !~ ｶﾞｷﾞｸﾞﾊﾟﾋﾟｳﾞｱｲｳｴｵｯｬｰ｡｢｣､･\r\n";
    const std::u16string full = MapWidthAndKana(std::u16string(half), WidthKanaMapping::HalfToFullWidth, SystemText());
    EXPECT_EQ(Show(MapWidthAndKana(std::u16string(full), WidthKanaMapping::FullToHalfWidth, SystemText())), Show(half));
    const std::u16string hira = u"あいうえおがぱゔぁゖゝゞ";
    const std::u16string kata = MapWidthAndKana(std::u16string(hira), WidthKanaMapping::HiraganaToKatakana, SystemText());
    EXPECT_EQ(Show(MapWidthAndKana(std::u16string(kata), WidthKanaMapping::KatakanaToHiragana, SystemText())), Show(hira));
}

}  // namespace
