/*
 * Pins down how the history is cut into lines and how MemoLines changes it through a memo. Only CR
 * LF ends a line; a lone CR or LF is ordinary content, and a final CR LF does not open a further
 * line. Counting, appending, clearing and replacing all run against FakeMemo, whose counters of
 * whole-text reads and writes show the cost of a call as well as its result.
 */
#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "history/MemoLines.h"

namespace {

struct CountCase {
    std::u16string text;
    std::vector<std::u16string> lines;
};

TEST(LineModel, CountsAndSplitsAtCrLfOnly) {
    const CountCase cases[] = {
        {u"", {}},
        {u"\r\n", {u""}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\n\r\n", {u"a", u""}},
        {u"a\nb", {u"a\nb"}},
        {u"a\rb\r", {u"a\rb\r"}},
        {u"a\r\r\nb", {u"a\r", u"b"}},
        {u"\r\n\r\n", {u"", u""}},
    };
    // Three ways of counting must agree: over the text, by splitting it, and through the memo. For
    // "a\r\r\nb" the first CR stays in line one, giving "a\r" and "b".
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        EXPECT_EQ(CountLines(c.text), c.lines.size());
        auto split = SplitLines(c.text);
        EXPECT_EQ(std::vector<std::u16string>(split.begin(), split.end()), c.lines);
        FakeMemo memo;
        memo.text = c.text;
        MemoLines lines(memo);
        EXPECT_EQ(lines.Count(), c.lines.size());
    }
}

// The new line ends as the last line did. After "a\r\n" it gets its own break, while after "a" the
// break goes in front and the text ends without one, as "a\r\nx". A lone LF or CR at the end is no
// break, so "a\n" also gets CR LF in front. An empty history counts as ended.
TEST(LineModel, AppendFollowsTheLastLinesBreak) {
    struct Case {
        std::u16string before, s, after;
    } const cases[] = {
        {u"", u"x", u"x\r\n"},
        {u"a\r\n", u"x", u"a\r\nx\r\n"},
        {u"a", u"x", u"a\r\nx"},
        {u"", u"x\r\ny", u"x\r\ny\r\n"},
        {u"", u"x\r\n", u"x\r\n\r\n"},
        {u"a\n", u"x", u"a\n\r\nx"},
        {u"a\r", u"x", u"a\r\r\nx"},
        {u"", u"", u"\r\n"},
    };
    for (const auto& c : cases) {
        FakeMemo memo;
        memo.text = c.before;
        memo.selStart = 0;
        memo.selEnd = c.before.size();  // a user selection is replaced by nothing
        MemoLines(memo).Append(c.s);
        EXPECT_EQ(memo.text, c.after) << Utf16ToUtf8(c.before) << " + " << Utf16ToUtf8(c.s);
        // The caret ends up behind the appended text with nothing selected.
        EXPECT_EQ(memo.selStart, memo.text.size());
        EXPECT_EQ(memo.selEnd, memo.text.size());
    }
}

// Appending must stay cheap on a long history, so a hundred calls may neither fetch nor set the
// whole text.
TEST(LineModel, AppendDoesNotReadTheWholeText) {
    FakeMemo memo;
    memo.text = std::u16string(100000, u'x');
    MemoLines lines(memo);
    for (int i = 0; i < 100; ++i) lines.Append(u"line");
    EXPECT_EQ(memo.getTextCalls, 0);
    EXPECT_EQ(memo.setTextCalls, 0);
}

TEST(LineModel, ClearCanBeUndone) {
    FakeMemo memo;
    memo.text = u"old\r\n";
    MemoLines(memo).Clear();
    EXPECT_EQ(memo.text, u"");
    EXPECT_TRUE(memo.Undo());
    EXPECT_EQ(memo.text, u"old\r\n");
}

// Each lone CR or LF becomes CR LF and existing pairs stay. "\n\r" is not a pair, so it gives two
// breaks, and "\r\r\n" is a lone CR followed by a pair, also two.
TEST(LineModel, ReplaceTextConvertsLoneBreaks) {
    struct Case {
        std::u16string in, out;
    } const cases[] = {
        {u"a\nb\rc", u"a\r\nb\r\nc"},
        {u"\n\r", u"\r\n\r\n"},
        {u"\r\r\n", u"\r\n\r\n"},
        {u"a\r\n", u"a\r\n"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        FakeMemo memo;
        memo.text = u"different";
        MemoLines(memo).ReplaceText(c.in);
        EXPECT_EQ(memo.text, c.out);
    }
}

TEST(LineModel, ReplaceTextLeavesAnEqualTextAlone) {
    FakeMemo memo;
    memo.text = u"A\r\nB";
    MemoLines(memo).ReplaceText(u"A\r\nB");
    EXPECT_EQ(memo.setTextCalls, 0);
}

// On a long history a second copy of the whole text is memory the program may
// not have; a text of another length cannot be equal.
TEST(LineModel, ReplaceTextReadsTheOldTextOnlyWhenTheLengthsAgree) {
    const struct {
        const char* name;
        std::u16string before, after;
        int reads, writes;
    } cases[] = {
        {"longer", u"abc", u"abcd", 0, 1},
        {"shorter", u"abc", u"ab", 0, 1},
        {"same length, other text", u"abc", u"ABC", 1, 1},
        {"equal", u"abc", u"abc", 1, 0},
    };
    // With equal lengths the old text must be read once to compare it, and only a real difference
    // is then written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMemo memo;
        memo.text = c.before;
        MemoLines(memo).ReplaceText(c.after);
        EXPECT_EQ(memo.text, c.after);
        EXPECT_EQ(memo.getTextCalls, c.reads);
        EXPECT_EQ(memo.setTextCalls, c.writes);
    }
}

// The new text has 8 units against a limit of 4, so the memo refuses it. The failure must surface
// as an exception, and the old text must not have been cleared first.
TEST(LineModel, ReplaceTextKeepsTheOldTextWhenTheMemoRefuses) {
    FakeMemo memo;
    memo.text = u"old";
    memo.limit = 4;
    try {
        MemoLines(memo).ReplaceText(u"too long");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), kMemoLimitMessage);
    }
    EXPECT_EQ(memo.text, u"old");
}

}  // namespace
