#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "history/TextSearch.h"
#include "platform/Text.h"
#include "unit/ShowText.h"

namespace {

// Stands for an empty optional, so that found and not found compare as one number; no match can
// start there.
constexpr size_t kNone = SIZE_MAX;

// selStart and selEnd are unit positions and may come reversed or past the end of the text; cases
// below rely on both.
struct SearchCase {
    const char* name;
    std::u16string text;
    std::u16string what;
    size_t selStart, selEnd;
    bool matchCase, down;
    size_t expected;  // kNone: not found
};

void ExpectFinds(const std::vector<SearchCase>& cases) {
    for (const auto& c : cases) {
        std::optional<size_t> found = FindInText(c.text, c.what, c.selStart, c.selEnd, {c.matchCase, c.down});
        EXPECT_EQ(found.value_or(kNone), c.expected) << c.name << ": " << Show(c.what) << " in " << Show(c.text);
    }
}

// Downwards, a match must start at or after the selection's larger end: with 0 to 3 selected the
// next is 6, and the reversed 3 to 0 gives the same. Upwards, it must start before the smaller end
// but may reach past it, so a caret at 8 finds the match covering 6 to 8. When nothing is left
// that way the search wraps, and may come back to the selected match itself.
TEST(TextSearch, FindsFromTheSelectionInEitherDirectionAndWrapsOnce) {
    const std::u16string abc = u"abc\r\nxabc\r\nabc";  // matches at 0, 6, 11
    const std::vector<SearchCase> cases = {
        {"down from the start", abc, u"abc", 0, 0, true, true, 0},
        {"down skips the selected match", abc, u"abc", 0, 3, true, true, 6},
        {"down from inside a match", abc, u"abc", 1, 1, true, true, 6},
        {"down to the very end", abc, u"abc", 7, 9, true, true, 11},
        {"down wraps to the first", abc, u"abc", 11, 14, true, true, 0},
        {"down wraps from the end", abc, u"abc", 14, 14, true, true, 0},
        {"up from the end", abc, u"abc", 14, 14, true, false, 11},
        {"up skips the selected match", abc, u"abc", 11, 14, true, false, 6},
        {"up finds one that overlaps the caret", abc, u"abc", 8, 8, true, false, 6},
        {"up wraps to the last", abc, u"abc", 0, 3, true, false, 11},
        {"up wraps from the start", abc, u"abc", 0, 0, true, false, 11},
        {"a lone match wraps to itself", u"xx abc yy", u"abc", 3, 6, true, true, 3},
        {"a lone match wraps to itself upwards", u"xx abc yy", u"abc", 3, 6, true, false, 3},
        {"a reversed selection", abc, u"abc", 3, 0, true, true, 6},
        {"a selection past the end", abc, u"abc", 99, 120, true, true, 0},
        {"overlapping matches down", u"aaaa", u"aa", 0, 1, true, true, 1},
        {"overlapping matches up", u"aaaa", u"aa", 2, 2, true, false, 1},
        {"a match at the very end", u"xyzxyzxyQ", u"yQ", 0, 0, true, true, 7},
        {"a match at the very end upwards", u"xyzxyzxyQ", u"yQ", 0, 0, true, false, 7},
        {"the whole text", u"abc", u"abc", 0, 0, true, true, 0},
        {"longer than the text", u"ab", u"abc", 0, 0, true, true, kNone},
        {"no match", abc, u"abd", 0, 0, false, true, kNone},
        {"no match upwards", abc, u"abd", 5, 5, false, false, kNone},
        {"empty history", u"", u"a", 0, 0, false, true, kNone},
        {"empty search text", abc, u"", 0, 0, false, true, kNone},
        {"a single unit", u"q-w-q", u"q", 0, 1, true, true, 4},
        {"a single unit upwards", u"q-w-q", u"q", 4, 5, true, false, 0},
    };
    ExpectFinds(cases);
}

// Folding must follow real case pairs, not a fixed distance. U+00D7 and U+00F7 lie 0x20 apart like
// the Latin-1 letters around them, and so do [ and {, yet neither pair may match. Full-width
// letters fold among themselves but never onto ASCII.
TEST(TextSearch, CaseFoldsAsciiAndFullWidthAndOtherScriptsOnlyWithoutMatchCase) {
    const std::vector<SearchCase> cases = {
        {"ASCII without case", u"xx HeLLo", u"hello", 0, 0, false, true, 3},
        {"ASCII with case", u"xx HeLLo hello", u"hello", 0, 0, true, true, 9},
        {"ASCII with case, no match", u"xx HeLLo", u"hello", 0, 0, true, true, kNone},
        {"full-width Ａ finds ａ", u"x\uFF41\uFF42", u"\uFF21\uFF22", 0, 0, false, true, 1},
        {"full-width ａ finds Ａ", u"x\uFF21\uFF3A", u"\uFF41\uFF5A", 0, 0, false, true, 1},
        {"full-width with case", u"x\uFF21", u"\uFF41", 0, 0, true, true, kNone},
        {"full-width is not ASCII", u"xA", u"\uFF41", 0, 0, false, true, kNone},
        {"Latin-1", u"caf\u00C9", u"caf\u00E9", 0, 0, false, true, 0},
        {"the multiplication sign is not a letter", u"\u00F7", u"\u00D7", 0, 0, false, true, kNone},
        {"Greek", u"\u03A9\u03A3", u"\u03C9\u03C3", 0, 0, false, true, 0},
        {"Cyrillic", u"\u0416\u0401", u"\u0436\u0451", 0, 0, false, true, 0},
        {"kana have no case", u"\u304B\u30AB", u"\u30AB", 0, 0, false, true, 1},
        {"digits and marks stay", u"[1]{1}", u"{1}", 0, 0, false, true, 3},
        // Units that share a low byte with the search text's must not skip a match.
        {"shared low bytes", u"\u0161\u0261a\u0161x", u"a\u0161", 0, 0, false, true, 2},
        {"shared low bytes upwards", u"a\u0161\u0261a\u0161", u"a\u0161", 5, 5, false, false, 3},
    };
    ExpectFinds(cases);
}

// A match may not begin or end between the two halves of a pair, but a half without its partner
// counts as a character. In grin + hi + x the high half at 0 belongs to the pair, so the search
// gives 2.
TEST(TextSearch, NeverMatchesHalfASurrogatePairAndTakesCrLfAsItStands) {
    const std::u16string grin = u"\U0001F600";  // D83D DE00
    const std::u16string hi = grin.substr(0, 1), lo = grin.substr(1);
    const std::vector<SearchCase> cases = {
        {"a whole pair", u"a" + grin + u"b", grin, 0, 0, true, true, 1},
        {"a high half alone", u"a" + grin + u"b", hi, 0, 0, true, true, kNone},
        {"a low half alone", u"a" + grin + u"b", lo, 0, 0, true, false, kNone},
        {"a lone low half is a character", u"a" + lo + grin, lo, 0, 0, true, true, 1},
        {"a lone high half is a character", grin + hi + u"x", hi, 0, 0, true, false, 2},
        {"ending on a high half", u"x" + grin, u"x" + hi, 0, 0, true, true, kNone},
        {"starting on a low half", grin + u"y", lo + u"y", 0, 0, true, true, kNone},
        {"a pair at the very end", u"abc" + grin, grin, 0, 0, false, true, 3},
        {"CR LF across lines", u"ab\r\ncd", u"b\r\nc", 0, 0, true, true, 1},
        {"a lone LF is not CR LF", u"ab\ncd\r\n", u"\r\n", 0, 0, true, true, 5},
        {"a lone CR is found", u"a\r\r\nb", u"\r\r", 0, 0, true, true, 1},
    };
    ExpectFinds(cases);
}

// Every match a plain scan finds, the search finds too, in order, both ways,
// on a text whose units share low bytes and case partners.
TEST(TextSearch, AgreesWithAPlainScanOnAMixedText) {
    // a, U+0161 and U+0261 share the low byte 0x61, and A and U+FF41 share 0x41. No surrogates
    // occur, so the plain scan needs no rule for pairs.
    const std::u16string units = u"aAbB\u0161\u0261\uFF41\uFF21\r\n";
    std::u16string text;
    std::mt19937 random(7);  // the same sequence everywhere
    for (int i = 0; i < 4000; ++i) text.push_back(units[random() % units.size()]);
    // Folding ASCII and full-width capitals is enough here: U+0161 also has a capital, U+0160, but
    // it is not among the units.
    auto fold = [](char16_t c) -> char16_t {
        if (c >= u'A' && c <= u'Z') return c + 0x20;
        if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
        return c;
    };
    for (const std::u16string what : {u"ab", u"Ab\u0161", u"\uFF41a", u"\r\na", u"bbb"}) {
        for (bool matchCase : {true, false}) {
            std::vector<size_t> expected;
            for (size_t p = 0; p + what.size() <= text.size(); ++p) {
                bool same = true;
                for (size_t j = 0; j < what.size() && same; ++j)
                    same = matchCase ? text[p + j] == what[j] : fold(text[p + j]) == fold(what[j]);
                if (same) expected.push_back(p);
            }
            // Without at least one match the loops below would not run and the comparison would
            // prove nothing.
            ASSERT_FALSE(expected.empty()) << Show(what);
            std::vector<size_t> down, up;
            size_t at = 0;
            // One search per expected match, because a further one would wrap to the first again.
            // A missed match shifts the later positions, so the lists differ.
            for (size_t k = 0; k < expected.size(); ++k) {
                const size_t from = k ? at + 1 : 0;  // overlapping matches count too
                at = FindInText(text, what, from, from, {matchCase, true}).value_or(kNone);
                if (at == kNone) break;
                down.push_back(at);
            }
            // Upwards the caret can stay on the last match's start, since only earlier starts
            // qualify; downwards it has to move one unit on.
            at = text.size();
            for (size_t k = 0; k < expected.size(); ++k) {
                at = FindInText(text, what, at, at, {matchCase, false}).value_or(kNone);
                if (at == kNone) break;
                // Found last to first, so each goes in front to give the ascending order of
                // expected.
                up.insert(up.begin(), at);
            }
            EXPECT_EQ(down, expected) << Show(what) << " matchCase " << matchCase;
            EXPECT_EQ(up, expected) << Show(what) << " matchCase " << matchCase;
        }
    }
}

}  // namespace
