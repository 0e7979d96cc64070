/*
 * Splits a text into lines once, then answers where offsets, lines and cell columns meet, moves
 * the caret and cuts out the run to paint. TextLayout holds the text and the line starts; the free
 * functions take a caret by value or const reference and return a new one or a piece of the text.
 * Key and mouse moves go through Put, which clamps the offset and decides whether the anchor
 * follows.
 */
#include "formatview/TextLayout.h"

#include <algorithm>

namespace {
bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
}  // namespace

// The first half of a surrogate pair carries the pair's two cells, so the second half adds none.
// U+FF61 to U+FF9F are halfwidth forms and take one cell although they lie in the wide range.
int TextCells(char16_t c) {
    if (c >= 0xDC00 && c <= 0xDFFF) return 0;
    if (c < 0x1100 || (c >= 0xFF61 && c <= 0xFF9F)) return 1;
    return 2;
}

// lineStarts_ begins with 0 and gains the offset after each break: "a\r\nb" gives 0 and 3. A text
// that ends in a break therefore has an empty last line.
TextLayout::TextLayout(std::u16string text) : text_(std::move(text)) {
    long long cells = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const char16_t c = text_[i];
        if (!IsBreak(c)) {
            cells += TextCells(c);
            continue;
        }
        if (c == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n') ++i;
        lineStarts_.push_back(i + 1);
        widestLine_ = std::max(widestLine_, cells);
        cells = 0;
    }
    // The last line has no break to trigger the update in the loop.
    widestLine_ = std::max(widestLine_, cells);
}

std::size_t TextLayout::LineOf(std::size_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                    lineStarts_.begin()) - 1;
}

std::size_t TextLayout::LineEnd(std::size_t line) const {
    std::size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : text_.size();
    while (end > lineStarts_[line] && IsBreak(text_[end - 1])) --end;
    return end;
}

// A column inside a wide character gives that character's start, one past the line its end, and a
// negative one the line's start.
std::size_t TextLayout::OffsetAtColumn(std::size_t line, long long column) const {
    const std::size_t end = LineEnd(line);
    std::size_t at = lineStarts_[line];
    for (long long cells = 0; at < end; ++at) {
        const int width = TextCells(text_[at]);
        // Units of zero width never stop the walk, so it passes the second half of a pair together
        // with the first.
        if (width > 0 && cells + width > column) break;
        cells += width;
    }
    return at;
}

long long TextLayout::ColumnOf(std::size_t offset) const {
    long long cells = 0;
    for (std::size_t at = lineStarts_[LineOf(offset)]; at < offset; ++at) cells += TextCells(text_[at]);
    return cells;
}

namespace {
// Leaves wantedColumn alone; callers that move sideways must set it afterwards.
TextCaret Put(const TextLayout& layout, TextCaret caret, std::size_t offset, bool extend) {
    caret.caret = std::min(offset, layout.Text().size());
    if (!extend) caret.anchor = caret.caret;
    return caret;
}
}  // namespace

TextCaret MoveCaret(const TextLayout& layout, TextCaret caret, TextKey key, bool shift, std::size_t pageLines) {
    const std::u16string& text = layout.Text();
    const std::size_t line = layout.LineOf(caret.caret), lines = layout.LineCount();
    // Up and down aim at the wanted column, and leave it as it was.
    auto toLine = [&](long long target) {
        const auto to = static_cast<std::size_t>(std::clamp<long long>(target, 0, static_cast<long long>(lines) - 1));
        return Put(layout, caret, layout.OffsetAtColumn(to, caret.wantedColumn), shift);
    };
    const long long page = static_cast<long long>(std::max<std::size_t>(pageLines, 1));
    std::size_t at = caret.caret;
    switch (key) {
        case TextKey::Left:
            if (at == layout.LineStart(line)) {
                // Goes to the end of the previous line before its break, so CR LF is crossed in
                // one step.
                at = line > 0 ? layout.LineEnd(line - 1) : 0;
            } else {
                --at;
                if (at > layout.LineStart(line) && TextCells(text[at]) == 0) --at;  // a pair stays whole
            }
            break;
        case TextKey::Right:
            // The test is >= because an offset between CR and LF lies past LineEnd. On the last
            // line the caret stays put.
            if (at >= layout.LineEnd(line)) {
                if (line + 1 < lines) at = layout.LineStart(line + 1);
            } else {
                ++at;
                if (at < layout.LineEnd(line) && TextCells(text[at]) == 0) ++at;
            }
            break;
        case TextKey::Up: return toLine(static_cast<long long>(line) - 1);
        case TextKey::Down: return toLine(static_cast<long long>(line) + 1);
        case TextKey::PageUp: return toLine(static_cast<long long>(line) - page);
        case TextKey::PageDown: return toLine(static_cast<long long>(line) + page);
        case TextKey::Home: at = layout.LineStart(line); break;
        case TextKey::End: at = layout.LineEnd(line); break;
        case TextKey::CtrlHome: at = 0; break;
        case TextKey::CtrlEnd: at = text.size(); break;
    }
    caret = Put(layout, caret, at, shift);
    caret.wantedColumn = layout.ColumnOf(caret.caret);
    return caret;
}

// wantedColumn is taken from where the caret landed, not from the column asked for, so a click far
// right of a short line aims later Up and Down at that line's end.
TextCaret PointCaret(const TextLayout& layout, TextCaret caret, long long line, long long column, bool extend) {
    const auto to =
        static_cast<std::size_t>(std::clamp<long long>(line, 0, static_cast<long long>(layout.LineCount()) - 1));
    caret = Put(layout, caret, layout.OffsetAtColumn(to, column), extend);
    caret.wantedColumn = layout.ColumnOf(caret.caret);
    return caret;
}

// The anchor keeps its default of 0, which makes the selection cover everything.
TextCaret SelectAllText(const TextLayout& layout) {
    TextCaret caret;
    caret.caret = layout.Text().size();
    caret.wantedColumn = layout.ColumnOf(caret.caret);
    return caret;
}

// The view points into the layout's text and must not outlive it. Clamping keeps substr from
// throwing for a caret that is past the end of the text.
std::u16string_view SelectedText(const TextLayout& layout, const TextCaret& caret) {
    const std::size_t size = layout.Text().size();
    const std::size_t begin = std::min(caret.Begin(), size), end = std::min(caret.End(), size);
    return std::u16string_view(layout.Text()).substr(begin, end - begin);
}

TextRun VisibleRun(const TextLayout& layout, std::size_t line, long long left, long long columns,
                   const TextCaret& caret) {
    const std::u16string& text = layout.Text();
    const std::size_t end = layout.LineEnd(line);
    const std::size_t from = layout.OffsetAtColumn(line, left);
    std::size_t to = from;
    for (long long cells = 0; to < end && cells < columns; ++to) cells += TextCells(text[to]);
    TextRun run;
    // Negative when a wide character straddles the left edge: with `left` 1 and a wide first
    // character the run starts at -1.
    run.column = layout.ColumnOf(from) - left;
    run.text.assign(text, from, to - from);
    // One unit for one unit, so offsets into run.text still match those in the layout's text, and
    // a tab already counts as one cell.
    std::replace(run.text.begin(), run.text.end(), u'\t', u' ');
    // Cuts the selection to the run: for units 4 to 14 and a selection of 6 to 20, begin is 6 and
    // stop 14, giving selectedFrom 2 and selectedTo 10. Without overlap both stay 0.
    const std::size_t begin = std::max(caret.Begin(), from), stop = std::min(caret.End(), to);
    if (begin < stop) {
        run.selectedFrom = begin - from;
        run.selectedTo = stop - from;
        long long cellsBefore = 0;
        for (std::size_t at = from; at < begin; ++at) cellsBefore += TextCells(text[at]);
        run.selectedColumn = run.column + cellsBefore;
    }
    return run;
}
