/*
 * Checks the operations on a history's lines: comparing, sorting, dropping empty or adjacent equal
 * lines, trimming and case mapping. The sorting, dropping and trimming calls take one whole text,
 * treat only the pair CR LF as the end of a line, and give back a text whose lines each end in CR
 * LF. Case mapping leaves breaks as they are, and MemoLines mends them when the result is written
 * to the memo. Short tables give the exact text expected. Generated texts are checked against a
 * plainer reference instead: std::sort with AscCompare, or one system call over the whole text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "fakes/Fakes.h"
#include "history/LineOps.h"
#include "history/LineSort.h"
#include "history/MemoLines.h"
#include "platform/SystemText.h"
#include "unit/ShowText.h"

namespace {

using Lines = std::vector<std::u16string>;

// The history text that clearing and appending each line leaves.
std::u16string Hist(const Lines& lines) { return JoinLines(lines); }

// Both members are whole texts, not single lines. The first may lack its final CR LF; the second
// has it unless it is empty, so "x" is expected back as "x\r\n".
struct TextCase {
    std::u16string before, after;
};

// Checks the copying form and the in-place form of an operation.
void ExpectAll(std::u16string (*copying)(std::u16string_view), std::u16string (*inPlace)(std::u16string&&),
               std::initializer_list<TextCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(Show(copying(c.before)), Show(c.after)) << "from " << Show(c.before);
        // The in-place form may consume its argument, so it gets a temporary copy; c.before is
        // still needed intact for the message.
        EXPECT_EQ(Show(inPlace(std::u16string(c.before))), Show(c.after)) << "in place, from " << Show(c.before);
    }
}

// The expected numbers are exact, not just signs: the difference of the first unequal code units
// or, when one line begins the other, of the lengths, so "" against "abc" is -3. U+FFFF against
// U+0001 gives 0xFFFE, where signed 16-bit units would give -2. The emoji starts with D83D and so
// comes before U+E000, though its code point is higher.
TEST(LineCompare, OrdinalOnUnsignedCodeUnits) {
    const std::u16string surrogate = u"\U0001F600";  // D83D DE00
    struct Case {
        std::u16string a, b;
        int expected;
    } const cases[] = {
        {u"B", u"a", u'B' - u'a'},
        {u"10", u"9", u'1' - u'9'},
        {u"a", u"ab", -1},
        {u"ab", u"a", 1},
        {u"", u"abc", -3},
        {u"", u"", 0},
        {u"abc", u"abc", 0},
        {u"A", u"a", u'A' - u'a'},
        {surrogate, u"\uE000", 0xD83D - 0xE000},
        {surrogate, u"\uFF21", 0xD83D - 0xFF21},
        {u"\uFFFF", u"\u0001", 0xFFFE},
        {u"x\r", u"x\r\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.a) + " vs " + Show(c.b));
        EXPECT_EQ(AscCompare(c.a, c.b), c.expected);
        EXPECT_EQ(DescCompare(c.a, c.b), -c.expected);
        // The sort puts the two lines in the same order, from either start.
        if (c.a.find(u"\r\n") != c.a.npos || c.b.find(u"\r\n") != c.b.npos) continue;  // two lines
        // Equal lines land in either branch with the same outcome, since swapping them changes
        // nothing.
        const Lines ascending = c.expected <= 0 ? Lines{c.a, c.b} : Lines{c.b, c.a};
        const Lines descending{ascending[1], ascending[0]};
        // Starting from both orders makes the sort move the lines in one run and leave them in the
        // other, so a sort that does nothing fails for unequal lines.
        for (const Lines& start : {Lines{c.a, c.b}, Lines{c.b, c.a}}) {
            EXPECT_EQ(Show(SortLinesAscending(Hist(start))), Show(Hist(ascending)));
            EXPECT_EQ(Show(SortLinesDescending(Hist(start))), Show(Hist(descending)));
        }
    }
}

// Even a text already in order is rewritten: "only" gains its CR LF. An empty text has no lines
// and stays empty, while "\r\n" is one empty line and stays "\r\n". In "b\r\na\r" the last line is
// "a\r", so its own CR moves with it and the result holds "a\r\r\n".
TEST(LineOps, SortOrdersByCodeUnitsAndRewritesEveryLine) {
    struct Case {
        std::u16string before, asc, desc;
    } const cases[] = {
        {Hist({u"b", u"B", u"a", u"A", u"", u"ab"}), Hist({u"", u"A", u"B", u"a", u"ab", u"b"}),
         Hist({u"b", u"ab", u"a", u"B", u"A", u""})},
        {Hist({u"9", u"10", u"1"}), Hist({u"1", u"10", u"9"}), Hist({u"9", u"10", u"1"})},
        {u"b\r\na", u"a\r\nb\r\n", u"b\r\na\r\n"},
        {u"only", u"only\r\n", u"only\r\n"},
        {u"\r\n", u"\r\n", u"\r\n"},
        {u"", u"", u""},
        {Hist({u"b", u"a", u"b", u"", u"a", u""}), Hist({u"", u"", u"a", u"a", u"b", u"b"}),
         Hist({u"b", u"b", u"a", u"a", u"", u""})},
        // Supplementary characters (surrogates) before U+E000..U+FFFF.
        {Hist({u"\uFF21", u"\U0001F600", u"\uE000", u"z"}),
         Hist({u"z", u"\U0001F600", u"\uE000", u"\uFF21"}),
         Hist({u"\uFF21", u"\uE000", u"\U0001F600", u"z"})},
        // Lines with separators of other kinds come back whole.
        {Hist({u"q,\"r\"", u" lead", u"tab\there", u"lone\nlf", u"lone\rcr", u"trail "}),
         Hist({u" lead", u"lone\nlf", u"lone\rcr", u"q,\"r\"", u"tab\there", u"trail "}),
         Hist({u"trail ", u"tab\there", u"q,\"r\"", u"lone\rcr", u"lone\nlf", u" lead"})},
        // A lone CR or LF at the text's end is part of the last line.
        {u"b\r\na\r", u"a\r\r\nb\r\n", u"b\r\na\r\r\n"},
        {u"b\r\r\n\r", u"\r\r\nb\r\r\n", u"b\r\r\n\r\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.before));
        EXPECT_EQ(Show(SortLinesAscending(c.before)), Show(c.asc));
        EXPECT_EQ(Show(SortLinesDescending(c.before)), Show(c.desc));
    }
}

// The sort works on keys of a few code units at a time; lines that differ
// only far in, at a key boundary, by length, or right before a CR LF must still
// come out exactly as the comparison orders them.
TEST(LineOps, SortAgreesWithTheComparisonOnTrickyLines) {
    // The fixed seed gives the same lines on each run, so a failure can be repeated.
    std::uint64_t state = 12345;
    auto next = [&] {
        // The product wraps modulo 2^64 by design. The low bits of such a generator repeat after
        // short periods, so the shift keeps just the top 31.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    };
    // Few distinct units make ties and long shared beginnings common. 0x0000 and 0xFFFF are the
    // ends of the unsigned order, and 0xD800 is a surrogate without its partner.
    const char16_t alphabet[] = {u'a', u'b', u'\r', u'\n', 0x0000, 0xFFFF, 0xD800, u' '};
    Lines lines;
    for (int i = 0; i < 3000; ++i) {
        // About a third of the lines share these 14 units, so two of them can differ only from
        // index 14 on, beyond the first key. Up to 11 random units follow.
        std::u16string line(next() % 3 == 0 ? u"common-prefix-" : u"");
        for (std::uint32_t n = next() % 12; n > 0; --n) line.push_back(alphabet[next() % 8]);
        // No CR LF inside a line: that would make two lines.
        for (size_t k = 1; k < line.size(); ++k)
            if (line[k - 1] == u'\r' && line[k] == u'\n') line[k] = u'b';
        // A final CR would pair with the line's own CR LF.
        if (!line.empty() && line.back() == u'\r') line.back() = u'a';
        // After the two repairs above, the line holds no CR LF and does not end in CR, so joining
        // and splitting gives it back unchanged. Without that, the sort would see other lines than
        // the reference does.
        lines.push_back(line);
        if (next() % 5 == 0) lines.push_back(line);  // some repeats
    }
    const std::u16string text = Hist(lines);
    Lines sorted = lines;
    // std::sort is not stable, which does no harm here: lines that compare equal are identical, so
    // their order cannot show in the text. The same holds for the reversal below.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return AscCompare(a, b) < 0; });
    EXPECT_TRUE(SortLinesAscending(text) == Hist(sorted));
    std::reverse(sorted.begin(), sorted.end());
    EXPECT_TRUE(SortLinesDescending(text) == Hist(sorted));
}

TEST(LineOps, DeleteEmptyLinesKeepsBlankLines) {
    // The name is given twice because it is overloaded: the parameter type of each function
    // pointer picks the copying or the in-place form.
    ExpectAll(DeleteEmptyLines, DeleteEmptyLines, {
        {Hist({u"a", u"", u"   ", u"b"}), Hist({u"a", u"   ", u"b"})},
        {Hist({u"", u""}), u""},
        {u"\r\n", u""},
        {u"a\r\n\r\nb", u"a\r\nb\r\n"},
        {u"\r\n\r\na", u"a\r\n"},
        {u"a\r\n\r", u"a\r\n\r\r\n"},
        {Hist({u"\n", u"", u"\r", u"\t"}), Hist({u"\n", u"\r", u"\t"})},
        {u"x", u"x\r\n"},
        {Hist({u"a", u"b"}), Hist({u"a", u"b"})},
    });
}

// The units removed here lie at or below U+0020, lone CR and LF included; U+007F, U+00A0 and
// U+3000 stay. A line trimmed to nothing remains as an empty line. The case with a NUL passes its
// length, 3, because the constructor would otherwise stop at the NUL.
TEST(LineOps, TrimRemovesControlsAndSpacesAtBothEnds) {
    ExpectAll(TrimLines, TrimLines, {
        {Hist({u" a b\t"}), Hist({u"a b"})},
        {Hist({u"\u3000a\u3000"}), Hist({u"\u3000a\u3000"})},
        {Hist({u"\u00A0a\u007F"}), Hist({u"\u00A0a\u007F"})},
        {Hist({u"   ", u"x"}), Hist({u"", u"x"})},
        {Hist({std::u16string(u"\0a\x1F", 3)}), Hist({u"a"})},
        {u"\ra\n\r\n\n", u"a\r\n\r\n"},
        {u"a\r\r\n  b  ", u"a\r\nb\r\n"},
        {u" x ", u"x\r\n"},
        {Hist({u"keep", u"", u" in  side "}), Hist({u"keep", u"", u"in  side"})},
    });
}

// Lines must match exactly, so case or a trailing space keeps both. The last line takes part even
// without a CR LF: "a\r\na\r\na" shrinks to one "a". An equal line further off stays, as in a, b,
// a.
TEST(LineOps, DeleteDuplicatesShrinksOnlyAdjacentRuns) {
    ExpectAll(DeleteConsecutiveDuplicates, DeleteConsecutiveDuplicates, {
        {Hist({u"a", u"a", u"b", u"a", u"a"}), Hist({u"a", u"b", u"a"})},
        {Hist({u"A", u"a"}), Hist({u"A", u"a"})},
        {Hist({u"a", u"a "}), Hist({u"a", u"a "})},
        {Hist({u"", u"", u"x", u"", u""}), Hist({u"", u"x", u""})},
        {u"a\r\na\r\na", u"a\r\n"},
        {u"a\r\na\r\nb", u"a\r\nb\r\n"},
        {Hist({u"ab", u"a", u"a", u"ab"}), Hist({u"ab", u"a", u"ab"})},
    });
}

// Unlike the line operations, mapping adds no final CR LF and leaves a lone LF alone. Kana, Han,
// digits and emoji have no case and must come through unchanged.
TEST(LineOps, CaseMappingCoversEveryScriptWithCase) {
    const ISystemText& sys = SystemText();
    struct Case {
        std::u16string before, upper, lower;
    } const cases[] = {
        {u"abc \uFF41\uFF42\uFF43 \u304B\u306A\nx", u"ABC \uFF21\uFF22\uFF23 \u304B\u306A\nX",
         u"abc \uFF41\uFF42\uFF43 \u304B\u306A\nx"},
        {u"\u00E9\u00C9 \u03B1\u0391 \u0436\u0416 09,-", u"\u00C9\u00C9 \u0391\u0391 \u0416\u0416 09,-",
         u"\u00E9\u00E9 \u03B1\u03B1 \u0436\u0436 09,-"},
        {u"\U0001F600 \u6F22\u5B57", u"\U0001F600 \u6F22\u5B57", u"\U0001F600 \u6F22\u5B57"},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.before));
        EXPECT_EQ(Show(MapCase(c.before, true, sys)), Show(c.upper));
        EXPECT_EQ(Show(MapCase(c.before, false, sys)), Show(c.lower));
        EXPECT_EQ(Show(MapCase(std::u16string(c.before), true, sys)), Show(c.upper));
    }
}

TEST(LineOps, CaseMappingWrittenBackConvertsLoneBreaksAndSkipsAnEqualText) {
    FakeMemo memo;
    memo.text = u"abc \uFF41\uFF42\uFF43 \u304B\u306A\nx";
    MemoLines lines(memo);
    lines.ReplaceText(MapCase(memo.GetText(), true, SystemText()));
    EXPECT_EQ(Show(memo.text), Show(u"ABC \uFF21\uFF22\uFF23 \u304B\u306A\r\nX"));
    EXPECT_EQ(CountLines(memo.text), 2u);

    // The memo now holds the upper-case text with its CR LF, so mapping it again gives an equal
    // text, and an equal text must not be written.
    memo.setTextCalls = 0;
    lines.ReplaceText(MapCase(memo.GetText(), true, SystemText()));
    EXPECT_EQ(memo.setTextCalls, 0);
}

// A mapping that treats a surrogate pair as one character (Deseret small long
// I, U+10428, to capital U+10400), besides a..z.
class PairAwareText final : public ISystemText {
public:
    // Only the two case mappings do real work here; the other overrides just satisfy the
    // interface.
    std::u16string AnsiToUnicode(std::string_view) const override { return {}; }
    std::string UnicodeToAnsi(std::u16string_view) const override { return {}; }
    void UpperInPlace(std::u16string& t) const override { Map(t, true); }
    void LowerInPlace(std::u16string& t) const override { Map(t, false); }
    char16_t DecimalSeparator() const override { return u'.'; }
    std::optional<std::u16string> CodePageToUnicode(unsigned, std::string_view) const override { return {}; }
    CodePages SystemCodePages() const override { return {}; }
    CodePages LocaleCodePages(std::uint32_t) const override { return {}; }
    std::u16string LocaleName(std::uint32_t) const override { return {}; }
    std::u16string MapWidthAndKana(std::u16string_view t, WidthKanaMapping) const override { return std::u16string(t); }

private:
    static void Map(std::u16string& t, bool upper) {
        for (size_t i = 0; i < t.size(); ++i) {
            char16_t& c = t[i];
            if (upper && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
            if (!upper && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
            // Both letters have the high unit D801, so only the low unit changes: U+10428 is D801
            // DC28 and U+10400 is D801 DC00. A half on its own is left alone, so a text cut
            // between the two units and mapped in two calls would keep its old case there.
            if (c == 0xD801 && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
                char16_t& low = t[i + 1];
                if (upper && low == 0xDC28) low = 0xDC00;
                if (!upper && low == 0xDC00) low = 0xDC28;
                ++i;
            }
        }
    }
};

// Long texts take a faster road than short ones; it must give what one call of
// the system's mapping over the whole text gives.
TEST(LineOps, CaseMappingOfALongTextEqualsOneSystemCall) {
    // The two halves are separate pieces: when chance puts D801 right before DC28 they form a
    // pair, and otherwise they stay alone.
    const std::u16string lone[] = {std::u16string(1, char16_t{0xD801}), std::u16string(1, char16_t{0xDC28})};
    const std::u16string pieces[] = {u"abc",   u"\u00E9\u03B1\u0436", u"\U00010428",   u"\U00010400", lone[0],
                                     lone[1], u"\uFF41",             u"\u6F22 \r\n", u"XyZ"};
    std::u16string text;
    std::uint32_t state = 7;
    // Pieces are one to four units long, so pairs fall at even and odd offsets, and a cut at a
    // fixed place can hit the middle of one.
    while (text.size() < 300000) {
        state = state * 1103515245u + 12345u;
        text += pieces[(state >> 16) % std::size(pieces)];
    }
    const PairAwareText pairAware;
    // The cast gives both list elements the same pointer type, without which the loop could not
    // deduce the list's type.
    for (const ISystemText* sys : {&SystemText(), static_cast<const ISystemText*>(&pairAware)}) {
        for (bool upper : {true, false}) {
            std::u16string expected = text;
            upper ? sys->UpperInPlace(expected) : sys->LowerInPlace(expected);
            EXPECT_TRUE(MapCase(text, upper, *sys) == expected) << (upper ? "upper" : "lower");
            EXPECT_TRUE(MapCase(std::u16string(text), upper, *sys) == expected) << (upper ? "upper" : "lower");
        }
    }
}

TEST(LineOps, A5000UnitLineSurvivesEveryOperation) {
    std::u16string line;
    // The line has no spaces, control units or capitals, so trimming and lower-casing must return
    // it unchanged; only upper-casing needs another expected text.
    for (int i = 0; i < 5000; ++i) line.push_back(i % 7 == 0 ? u'\u6F22' : static_cast<char16_t>(u'a' + i % 26));
    std::u16string upperLine = line;
    SystemText().UpperInPlace(upperLine);
    // The copies give each operation something to do: two equal neighbours, an empty line, and one
    // copy with two spaces at both ends.
    const std::u16string text = Hist({u"b", line, line, u"", u"  " + line + u"  "});

    struct Op {
        const char* name;
        std::function<std::u16string(std::u16string_view)> run;
        std::u16string expected;
    } const ops[] = {
        {"asc", [](std::u16string_view t) { return SortLinesAscending(t); }, line},
        {"desc", [](std::u16string_view t) { return SortLinesDescending(t); }, line},
        {"delete empty", [](std::u16string_view t) { return DeleteEmptyLines(t); }, line},
        {"delete empty in place", [](std::u16string_view t) { return DeleteEmptyLines(std::u16string(t)); }, line},
        {"trim", [](std::u16string_view t) { return TrimLines(t); }, line},
        {"trim in place", [](std::u16string_view t) { return TrimLines(std::u16string(t)); }, line},
        {"duplicates", [](std::u16string_view t) { return DeleteConsecutiveDuplicates(t); }, line},
        {"duplicates in place",
         [](std::u16string_view t) { return DeleteConsecutiveDuplicates(std::u16string(t)); }, line},
        {"upper", [](std::u16string_view t) { return MapCase(t, true, SystemText()); }, upperLine},
        {"lower", [](std::u16string_view t) { return MapCase(t, false, SystemText()); }, line},
    };
    for (const auto& op : ops) {
        SCOPED_TRACE(op.name);
        const auto result = op.run(text);
        const auto split = SplitLines(result);
        // Looks for one whole line equal to the expected one, so a line cut short or split fails,
        // while its place, which sorting changes, does not matter.
        EXPECT_NE(std::find(split.begin(), split.end(), std::u16string_view(op.expected)), split.end());
    }
}

}  // namespace
