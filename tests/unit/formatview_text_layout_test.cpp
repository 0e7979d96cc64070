// The text view's lines, cells, caret and painted runs, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatview/TextLayout.h"

namespace {
// Checks how a text is split into lines and cells and how keys, the mouse and painting work on
// that split. A TextLayout is built once from the text; carets are plain values that go into a
// function and come back changed, so the tests chain calls and later steps depend on earlier ones.
// Offsets count UTF-16 units while columns count cells, and many expected numbers come from that
// difference. Press only fills in the usual arguments, no shift and a page of 10 lines.
TextCaret Press(const TextLayout& layout, TextCaret caret, TextKey key, bool shift = false, std::size_t page = 10) {
    return MoveCaret(layout, caret, key, shift, page);
}

TEST(FormatViewTextLayout, LinesEndAtEachKindOfBreak) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<std::size_t> starts;
        std::vector<std::size_t> ends;
        long long widest;
    };
    // An end is the offset before the break and a start the one after it, so "one" CR LF ends at 3
    // and the next line starts at 5. There is one line more than there are breaks, and an empty
    // text still has one. The last case is 2 + 2 + 2 + 1 = 7 cells wide.
    const Case cases[] = {
        {"each break", u"one\r\ntwo\nthree\rfour", {0, 5, 9, 15}, {3, 8, 14, 19}, 5},
        {"empty", u"", {0}, {0}, 0},
        {"a final break starts an empty line", u"ab\r\n", {0, 4}, {2, 4}, 2},
        {"CR then CR LF", u"\r\r\n", {0, 1, 3}, {0, 1, 3}, 0},
        {"LF CR is two breaks", u"a\n\rb", {0, 2, 3}, {1, 2, 4}, 1},
        {"wide characters take two cells", u"ab\r\n日本\U0001F600ｱ", {0, 4}, {2, 9}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextLayout layout(c.text);
        ASSERT_EQ(layout.LineCount(), c.starts.size());
        for (std::size_t line = 0; line < c.starts.size(); ++line) {
            EXPECT_EQ(layout.LineStart(line), c.starts[line]) << line;
            EXPECT_EQ(layout.LineEnd(line), c.ends[line]) << line;
            EXPECT_EQ(layout.LineOf(c.starts[line]), line);
            // The position just before a break still belongs to the line it ends.
            EXPECT_EQ(layout.LineOf(c.ends[line]), line);
        }
        EXPECT_EQ(layout.WidestLine(), c.widest);
    }
}

TEST(FormatViewTextLayout, ColumnsCountCellsAndNeverLandInsideAPair) {
    // a | 日 日 | pair pair | ｱ | b
    const TextLayout layout(u"a日\U0001F600ｱb\r\nx");
    // A column in the right half of a wide character gives the offset where the character starts:
    // column 4 lies in the pair and gives 2. Columns outside the line go to its nearest end.
    const struct {
        long long column;
        std::size_t offset;
    } atColumn[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {6, 5}, {7, 6}, {99, 6}, {-3, 0}};
    for (const auto& c : atColumn) EXPECT_EQ(layout.OffsetAtColumn(0, c.column), c.offset) << c.column;
    // Offset 3 is the second half of the pair and reports the same column as offset 4, the end of
    // the pair.
    const long long columns[] = {0, 1, 3, 5, 5, 6, 7};
    for (std::size_t offset = 0; offset < std::size(columns); ++offset)
        EXPECT_EQ(layout.ColumnOf(offset), columns[offset]) << offset;
    EXPECT_EQ(layout.OffsetAtColumn(1, 5), 9u) << "a short line ends where it ends";
    EXPECT_EQ(layout.ColumnOf(9), 1);
}

TEST(FormatViewTextLayout, KeysStepOverBreaksAndPairsAndUpDownKeepTheColumn) {
    // ab CR LF pair x CR LF 日本語
    const TextLayout layout(u"ab\r\n\U0001F600x\r\n日本語");
    TextCaret c = Press(layout, {}, TextKey::End);
    EXPECT_EQ(c.caret, 2u);
    c = Press(layout, c, TextKey::Right, true);
    EXPECT_EQ(c.Begin(), 2u);
    EXPECT_EQ(c.End(), 4u) << "over the CR LF in one step";
    c = Press(layout, c, TextKey::Right, true);
    EXPECT_EQ(c.End(), 6u) << "over the pair in one step";
    EXPECT_EQ(SelectedText(layout, c), u"\r\n\U0001F600");
    // The caret stands at column 2, behind the pair. In the line below that is one wide character
    // in, 9 + 1 = 10. Without shift the anchor follows and the selection is gone.
    c = Press(layout, c, TextKey::Down);
    EXPECT_EQ(c.caret, 10u) << "two cells in, after 日";
    EXPECT_FALSE(c.HasSelection());
    c = Press(layout, c, TextKey::Left);
    EXPECT_EQ(c.caret, 9u);
    c = Press(layout, c, TextKey::Left);
    EXPECT_EQ(c.caret, 7u) << "to the end of the line before";
    c = Press(layout, c, TextKey::Left);
    EXPECT_EQ(c.caret, 6u);
    c = Press(layout, c, TextKey::Left);
    EXPECT_EQ(c.caret, 4u) << "back over the pair in one step";
    c = Press(layout, c, TextKey::CtrlEnd);
    EXPECT_EQ(c.caret, 12u);
    EXPECT_EQ(Press(layout, c, TextKey::Right).caret, 12u);
    EXPECT_EQ(Press(layout, c, TextKey::Home).caret, 9u);
    c = Press(layout, c, TextKey::CtrlHome, true);
    EXPECT_EQ(c.caret, 0u);
    EXPECT_EQ(c.anchor, 12u);
    EXPECT_EQ(Press(layout, {}, TextKey::Left).caret, 0u);
}

TEST(FormatViewTextLayout, TheWantedColumnOutlivesAShortLineAndThePagesStopAtTheEnds) {
    // The lines start at 0, 8, 11, 19 and 21, and the fourth one is empty.
    const TextLayout layout(u"abcdef\r\nx\r\nabcdef\r\n\r\nlast");
    TextCaret c = Press(layout, {}, TextKey::End);
    // The column wanted stays 6 although the caret can only reach column 1 here; the next Down
    // needs it.
    c = Press(layout, c, TextKey::Down);
    EXPECT_EQ(c.caret, 9u) << "the end of the short line";
    c = Press(layout, c, TextKey::Down);
    EXPECT_EQ(c.caret, 17u) << "back at column 6";
    c = Press(layout, c, TextKey::PageDown, false, 0);  // a page is at least a line
    EXPECT_EQ(layout.LineOf(c.caret), 3u);
    c = Press(layout, c, TextKey::PageDown, true, 10);
    EXPECT_EQ(c.caret, 25u) << "the last line, as far as it goes";
    EXPECT_EQ(c.anchor, 19u);
    // From the last line three lines up is the second, where "x" ends at 9. Column 6 is still
    // wanted after the empty line and the extended selection.
    c = Press(layout, c, TextKey::PageUp, false, 3);
    EXPECT_EQ(c.caret, 9u) << "three lines up: the short line, as far as it goes";
    EXPECT_EQ(Press(layout, c, TextKey::Up).caret, 6u) << "the wanted column again";
}

TEST(FormatViewTextLayout, TheMouseClampsToTheTextAndExtendsFromTheAnchor) {
    const TextLayout layout(u"one\r\ntwo 日本\r\nthree");
    // The line comes first, then the column, both zero-based: 5 + 1 = 6.
    TextCaret c = PointCaret(layout, {}, 1, 1, false);
    EXPECT_EQ(c.caret, 6u);
    EXPECT_EQ(c.anchor, 6u);
    c = PointCaret(layout, c, 99, 2, true);
    EXPECT_EQ(c.caret, 15u) << "below the last line: the last line";
    EXPECT_EQ(c.anchor, 6u);
    EXPECT_EQ(SelectedText(layout, c), u"wo 日本\r\nth");
    c = PointCaret(layout, c, -1, 99, false);
    EXPECT_EQ(c.caret, 3u) << "above the first line: the first, at its end";
    // The wanted column is the one reached, 3, not the 99 asked for; with 99 the caret would go to
    // the end of the line at 11.
    EXPECT_EQ(Press(layout, c, TextKey::Down).caret, 8u) << "the mouse sets the wanted column";

    c = SelectAllText(layout);
    EXPECT_EQ(SelectedText(layout, c), layout.Text());
    EXPECT_EQ(c.wantedColumn, 5);
    // The caret is cut to the text's length of 18, so the selection runs from 13 to 18.
    EXPECT_EQ(SelectedText(layout, TextCaret{99, 13}), u"three") << "a caret past the text ends there";
}

TEST(FormatViewTextLayout, ARunIsThePartOfALineInSightWithItsSelection) {
    // tab a b 日 本 語 c d: columns 0 1 2 3 5 7 9 10
    const TextLayout layout(u"x\r\n\tab日本語cd");
    struct Case {
        const char* what;
        long long left, columns;
        TextCaret caret;
        long long column;
        std::u16string text;
        std::size_t selectedFrom, selectedTo;
        long long selectedColumn;
    };
    // The column is where the text starts relative to the left edge. With left at 4, 日 starts at
    // column 3 and is kept at -1, while 語 would need column 8, past the right edge, and is left
    // out. Selection indexes count within the run, so offsets 4 to 7 become 0 to 1. Past the end
    // the run is empty at 11 - 50 = -39.
    const Case cases[] = {
        {"from the start, a tab as a blank", 0, 3, {4, 5}, 0, u" ab", 1, 2, 1},
        {"a wide character half past the edge", 4, 4, {4, 7}, -1, u"日本", 0, 1, -1},
        {"no selection in sight", 9, 4, {0, 3}, 0, u"cd", 0, 0, 0},
        {"past the end of the line", 50, 4, {}, -39, u"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextRun run = VisibleRun(layout, 1, c.left, c.columns, c.caret);
        EXPECT_EQ(run.column, c.column);
        EXPECT_EQ(run.text, c.text);
        EXPECT_EQ(run.selectedFrom, c.selectedFrom);
        EXPECT_EQ(run.selectedTo, c.selectedTo);
        // Without a selection in the run its column has no meaning and is not compared.
        if (c.selectedFrom < c.selectedTo) {
            EXPECT_EQ(run.selectedColumn, c.selectedColumn);
        }
    }
}

TEST(FormatViewTextLayout, AMillionCharacterLineIsOneLineOfItsWidth) {
    std::u16string line(1024 * 1024, u'x');
    const TextLayout layout(line + u"END\r\nsecond");
    EXPECT_EQ(layout.LineCount(), 2u);
    EXPECT_EQ(layout.WidestLine(), static_cast<long long>(line.size()) + 3);
    // Scrolled by 1,048,576 cells, the run must hold just the three characters that are left, not
    // the line before them.
    const TextRun run = VisibleRun(layout, 0, static_cast<long long>(line.size()), 10, {});
    EXPECT_EQ(run.text, u"END");
    EXPECT_EQ(run.column, 0);
}
}  // namespace
