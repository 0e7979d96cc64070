/*
 * Keeps a read-only text as one string with a table of line starts, and converts between offsets,
 * lines and cell columns to scroll, paint, select and copy. SetText builds the table and the
 * widest width that the scroll bars, hit testing and painting rely on, so text_ must not change
 * without it. Caret keys and the mouse both end in MoveCaret, which sets caret and anchor, scrolls
 * and asks for a repaint. Columns count cells, not UTF-16 units, so they must go through ColumnOf
 * and OffsetAtColumn before they index the text.
 */
#include "app/win32/Win32TextView.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/OwnedHandle.h"

namespace {
// Cells a unit takes in a fixed-pitch font: wide characters two, the second
// half of a surrogate pair none (its first half counts for both).
int Cells(char16_t c) {
    if (c >= 0xDC00 && c <= 0xDFFF) return 0;
    // Half-width katakana, 0xFF61 to 0xFF9F, take one cell although they lie far above 0x1100.
    if (c < 0x1100 || (c >= 0xFF61 && c <= 0xFF9F)) return 1;
    return 2;
}

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
}  // namespace

void Win32TextView::SetText(std::u16string text) {
    text_ = std::move(text);
    lineStarts_.assign(1, 0);
    widestLine_ = 0;
    long long cells = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const char16_t c = text_[i];
        if (!IsBreak(c)) {
            cells += Cells(c);
            continue;
        }
        // Without this skip the LF of a CR LF would open a second, empty line.
        if (c == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n') ++i;
        lineStarts_.push_back(i + 1);
        widestLine_ = std::max(widestLine_, cells);
        cells = 0;
    }
    // The last line has no break after it, so the loop has not measured it yet.
    widestLine_ = std::max(widestLine_, cells);
    caret_ = anchor_ = 0;
    wantedColumn_ = 0;
    ShowFromStart();
}

std::size_t Win32TextView::LineOf(std::size_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                    lineStarts_.begin()) - 1;
}

std::size_t Win32TextView::LineEnd(std::size_t line) const {
    std::size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : text_.size();
    while (end > lineStarts_[line] && IsBreak(text_[end - 1])) --end;
    return end;
}

// Rounds down: in "a会b" column 2 falls inside the wide character and gives offset 1, column 3
// gives offset 2. Units of no width never stop the loop, so the result does not split a surrogate
// pair. A column past the end gives the line's end.
std::size_t Win32TextView::OffsetAtColumn(std::size_t line, long long column) const {
    const std::size_t end = LineEnd(line);
    std::size_t at = lineStarts_[line];
    for (long long cells = 0; at < end; ++at) {
        const int width = Cells(text_[at]);
        if (width > 0 && cells + width > column) break;
        cells += width;
    }
    return at;
}

long long Win32TextView::ColumnOf(std::size_t offset) const {
    long long cells = 0;
    for (std::size_t at = lineStarts_[LineOf(offset)]; at < offset; ++at) cells += Cells(text_[at]);
    return cells;
}

void Win32TextView::UpdateScrollBars() {
    const std::size_t visible = VisibleLines(), lines = LineCount();
    // Keeps the last page full: with 100 lines and 30 visible, the top line is at most 70.
    topLine_ = std::min(topLine_, lines > visible ? lines - visible : 0);
    SCROLLINFO v = ScrollInfoFor(SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL);
    v.nMax = ScrollUnits(static_cast<long long>(lines) - 1);
    v.nPage = static_cast<UINT>(ScrollUnits(visible));
    v.nPos = ScrollUnits(topLine_);
    SetScrollInfo(Handle(), SB_VERT, &v, TRUE);
    const int columns = VisibleColumns();
    // The extra cell leaves room for the caret behind the last character of the widest line.
    leftColumn_ = std::clamp<long long>(leftColumn_, 0, std::max<long long>(widestLine_ + 1 - columns, 0));
    SCROLLINFO h = ScrollInfoFor(SIF_RANGE | SIF_PAGE | SIF_POS);
    h.nMax = ScrollUnits(widestLine_);
    h.nPage = static_cast<UINT>(columns);
    h.nPos = ScrollUnits(leftColumn_);
    SetScrollInfo(Handle(), SB_HORZ, &h, TRUE);
}

// Moves the caret to an offset, cut to the text's length. Without extend the anchor follows, which
// drops the selection; with it the anchor stays as the fixed end.
void Win32TextView::MoveCaret(std::size_t offset, bool extend) {
    caret_ = std::min(offset, text_.size());
    if (!extend) anchor_ = caret_;
    // Into sight, moving as little as possible.
    const std::size_t line = LineOf(caret_), visible = VisibleLines();
    std::size_t top = topLine_;
    if (line < top) top = line;
    if (line >= top + visible) top = line - visible + 1;
    const long long column = ColumnOf(caret_), columns = VisibleColumns();
    long long left = leftColumn_;
    if (column < left) left = column;
    if (column >= left + columns) left = column - columns + 1;
    ScrollTo(top, left);
    PlaceCaret();
    // Needed even when nothing scrolled, since the selection may have changed.
    InvalidateRect(Handle(), nullptr, FALSE);
}

// Moves that break out of the switch store the new column as wantedColumn_. The vertical ones
// return instead, so going down from column 10 through a line of 3 cells gets back to column 10 on
// a longer one.
void Win32TextView::OnKey(WPARAM key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    const std::size_t line = LineOf(caret_), lines = LineCount();
    auto toLine = [&](long long target) {
        const std::size_t to = static_cast<std::size_t>(std::clamp<long long>(target, 0, static_cast<long long>(lines) - 1));
        MoveCaret(OffsetAtColumn(to, wantedColumn_), shift);
    };
    const long long page = static_cast<long long>(VisibleLines());
    switch (key) {
        case VK_LEFT: {
            std::size_t at = caret_;
            if (at == lineStarts_[line]) {
                // Steps over the whole line break, CR LF included, to the end of the line above.
                at = line > 0 ? LineEnd(line - 1) : 0;
            } else {
                --at;
                if (at > lineStarts_[line] && Cells(text_[at]) == 0) --at;  // a pair stays whole
            }
            MoveCaret(at, shift);
            break;
        }
        case VK_RIGHT: {
            std::size_t at = caret_;
            if (at >= LineEnd(line)) {
                if (line + 1 < lines) at = lineStarts_[line + 1];
            } else {
                ++at;
                if (at < LineEnd(line) && Cells(text_[at]) == 0) ++at;
            }
            MoveCaret(at, shift);
            break;
        }
        case VK_UP: toLine(static_cast<long long>(line) - 1); return;
        case VK_DOWN: toLine(static_cast<long long>(line) + 1); return;
        case VK_PRIOR: toLine(static_cast<long long>(line) - page); return;
        case VK_NEXT: toLine(static_cast<long long>(line) + page); return;
        case VK_HOME: MoveCaret(ctrl ? 0 : lineStarts_[line], shift); break;
        case VK_END: MoveCaret(ctrl ? text_.size() : LineEnd(line), shift); break;
        default: return;
    }
    wantedColumn_ = ColumnOf(caret_);
}

// The handler gets a view into text_, not a copy; it must copy what it keeps, as the next SetText
// invalidates the view.
void Win32TextView::CopySelection() {
    if (copy_ && HasSelection())
        copy_(std::u16string_view(text_).substr(SelectionBegin(), SelectionEnd() - SelectionBegin()));
}

void Win32TextView::SelectAll() {
    anchor_ = 0;
    // The caret ends up behind the last character, so this also scrolls to the end of the text.
    MoveCaret(text_.size(), true);
    wantedColumn_ = ColumnOf(caret_);
}

// A press without Shift starts a new selection; a call with pressed false, or with Shift, extends
// the current one from its anchor.
void Win32TextView::OnMouse(LPARAM lParam, bool pressed, bool shift) {
    const bool extend = !pressed || shift;
    // The casts to short keep the sign, as coordinates above or left of the client area are
    // negative. A negative y picks the line above the top one, so MoveCaret scrolls up by one.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    const long long line = std::clamp<long long>(static_cast<long long>(topLine_) + (y < 0 ? -1 : y / lineHeight_), 0,
                                                 static_cast<long long>(LineCount()) - 1);
    // Adding half a cell picks the nearer cell edge: with 8-pixel cells, x = 3 gives column 0 and
    // x = 5 gives column 1.
    const long long column = leftColumn_ + (std::max(x, 0) + cellWidth_ / 2) / cellWidth_;
    MoveCaret(OffsetAtColumn(static_cast<std::size_t>(line), column), extend);
    wantedColumn_ = ColumnOf(caret_);
}

void Win32TextView::PlaceCaret() {
    if (!focused_) return;
    PutCaret(LineOf(caret_), ColumnOf(caret_));
}

void Win32TextView::Paint() {
    PaintDC paint(Handle());
    HDC dc = paint.Get();
    RECT client{};
    GetClientRect(Handle(), &client);
    SelectedObject font(dc, font_ ? font_ : GetStockObject(SYSTEM_FIXED_FONT));
    // Two spare cells cover a wide character cut by the left edge and a partly visible cell at the
    // right.
    const long long columns = VisibleColumns() + 2;
    int y = 0;
    std::u16string shown;
    for (std::size_t line = topLine_; line < LineCount() && y < client.bottom; ++line, y += lineHeight_) {
        // Only the part of the line in sight, from the first character at
        // or after the left edge.
        const std::size_t end = LineEnd(line);
        std::size_t from = OffsetAtColumn(line, leftColumn_);
        // Negative when a wide character straddles the left edge: it starts one cell outside and
        // only its right half shows.
        const int x = static_cast<int>(ColumnOf(from) - leftColumn_) * cellWidth_;
        std::size_t to = from;
        for (long long cells = 0; to < end && cells < columns; ++to) cells += Cells(text_[to]);
        shown.assign(text_, from, to - from);
        std::replace(shown.begin(), shown.end(), u'\t', u' ');  // no tab stops: one blank
        RECT row{0, y, client.right, y + lineHeight_};
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &row, reinterpret_cast<const wchar_t*>(shown.data()),
                    static_cast<UINT>(shown.size()), nullptr);
        // Cuts the selection to the slice held in shown, so begin - from below cannot wrap.
        const std::size_t begin = std::max(SelectionBegin(), from), stop = std::min(SelectionEnd(), to);
        if (begin >= stop) continue;
        long long cellsBefore = 0;
        for (std::size_t at = from; at < begin; ++at) cellsBefore += Cells(text_[at]);
        SetTextColor(dc, GetSysColor(focused_ ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(focused_ ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        ExtTextOutW(dc, x + static_cast<int>(cellsBefore) * cellWidth_, y, ETO_OPAQUE | ETO_CLIPPED, &row,
                    reinterpret_cast<const wchar_t*>(shown.data() + (begin - from)), static_cast<UINT>(stop - begin),
                    nullptr);
    }
    if (y < client.bottom) {
        RECT rest{0, y, client.right, client.bottom};
        FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
    }
}

// The base class sees each message first; only what it leaves unhandled gets here.
LRESULT Win32TextView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (std::optional<LRESULT> handled = HandleViewMessage(message, wParam, lParam)) return *handled;
    switch (message) {
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text_.size());
        case WM_GETTEXT: {
            // A buffer size of 0 has no room even for the terminator, and wParam - 1 would wrap
            // around.
            if (wParam == 0 || !lParam) return 0;
            // The size in wParam includes the terminator: a buffer of 5 gets at most 4 units and
            // the null.
            const std::size_t count = std::min<std::size_t>(text_.size(), wParam - 1);
            std::memcpy(reinterpret_cast<wchar_t*>(lParam), text_.data(), count * sizeof(wchar_t));
            reinterpret_cast<wchar_t*>(lParam)[count] = L'\0';
            return static_cast<LRESULT>(count);
        }
        default: return DefWindowProcW(Handle(), message, wParam, lParam);
    }
}
