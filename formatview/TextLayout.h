#pragma once
// The text view's lines, cells and caret, apart from the window that draws
// them. Lines end at CR LF, LF or CR. Columns count cells of a fixed-pitch
// font: a wide character takes two, the second half of a surrogate pair
// none. Past laying out the line starts once, an answer walks at most one
// line, so the view paints a million characters as fast as a few.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cells a unit takes.
int TextCells(char16_t c);

class TextLayout {
public:
    TextLayout() = default;
    explicit TextLayout(std::u16string text);

    const std::u16string& Text() const { return text_; }
    // At least one: an empty text is one empty line.
    std::size_t LineCount() const { return lineStarts_.size(); }
    std::size_t LineStart(std::size_t line) const { return lineStarts_[line]; }
    // Before its line break.
    std::size_t LineEnd(std::size_t line) const;
    std::size_t LineOf(std::size_t offset) const;
    // The cells of the widest line.
    long long WidestLine() const { return widestLine_; }
    // The offset in a line nearest a cell column (never inside a pair), and
    // the column of an offset.
    std::size_t OffsetAtColumn(std::size_t line, long long column) const;
    long long ColumnOf(std::size_t offset) const;

private:
    std::u16string text_;
    std::vector<std::size_t> lineStarts_{0};
    long long widestLine_ = 0;
};

// The caret between units (0..size), the other end of the selection, and the
// column Up and Down aim at.
struct TextCaret {
    std::size_t caret = 0;
    std::size_t anchor = 0;
    long long wantedColumn = 0;
    std::size_t Begin() const { return caret < anchor ? caret : anchor; }
    std::size_t End() const { return caret < anchor ? anchor : caret; }
    bool HasSelection() const { return caret != anchor; }
};

enum class TextKey { Left, Right, Up, Down, PageUp, PageDown, Home, End, CtrlHome, CtrlEnd };

// The caret after a key; with shift the anchor stays. Left and Right step
// over a line break and a surrogate pair whole; Up, Down and the pages
// (pageLines lines, at least one) keep the wanted column.
TextCaret MoveCaret(const TextLayout& layout, TextCaret caret, TextKey key, bool shift, std::size_t pageLines);
// The caret put at a cell column of a line (the mouse), the lines clamped to
// the text's; extend keeps the anchor.
TextCaret PointCaret(const TextLayout& layout, TextCaret caret, long long line, long long column, bool extend);
TextCaret SelectAllText(const TextLayout& layout);
std::u16string_view SelectedText(const TextLayout& layout, const TextCaret& caret);

// The part of a line in sight from cell column `left` on, `columns` cells
// wide, as the view paints it: from the first character at or after the left
// edge, tabs as one blank (no tab stops), and the selected part of it.
struct TextRun {
    long long column = 0;  // where text starts, in cells from the left edge
    std::u16string text;
    std::size_t selectedFrom = 0, selectedTo = 0;  // within text; equal when none
    long long selectedColumn = 0;                  // where the selection starts, from the left edge
};
TextRun VisibleRun(const TextLayout& layout, std::size_t line, long long left, long long columns,
                   const TextCaret& caret);
