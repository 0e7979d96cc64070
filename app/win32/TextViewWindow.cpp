/*
 * Turns keys, mouse positions and scroll state into a caret over the laid-out text, and paints the
 * lines in sight. Key moves, mouse input and Select All each compute a new caret and pass it to
 * Show, which stores it, scrolls to it and repaints. The scroll position is kept in whole lines
 * and columns, and UpdateScrollBars clamps it to the content. Messages go through
 * HandleViewMessage first; what it leaves is either a text query, answered from the layout, or
 * default handling.
 */
#include "app/win32/TextViewWindow.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "formatview/HexView.h"
#include "platform/win32/OwnedHandle.h"

void TextViewWindow::SetText(std::u16string text) {
    layout_ = TextLayout(std::move(text));
    // Reset along with the layout: the old offsets could lie beyond the end of a shorter text.
    caret_ = {};
    ShowFromStart();
}

void TextViewWindow::UpdateScrollBars() {
    const std::size_t visible = VisibleLines(), lines = LineCount();
    // The last page stays full: of 100 lines with 30 visible, the top line is at most 70. The
    // comparison comes before the unsigned subtraction, which would wrap when all lines fit.
    topLine_ = std::min(topLine_, lines > visible ? lines - visible : 0);
    SCROLLINFO v = ScrollInfoFor(SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL);
    // The range includes its end, so this is the index of the last line. SIF_DISABLENOSCROLL greys
    // the bar instead of hiding it when everything fits.
    v.nMax = ScrollUnits(static_cast<long long>(lines) - 1);
    v.nPage = static_cast<UINT>(ScrollUnits(visible));
    v.nPos = ScrollUnits(topLine_);
    SetScrollInfo(Handle(), SB_VERT, &v, TRUE);
    const int columns = VisibleColumns();
    const long long widest = layout_.WidestLine();
    // One column past the widest line stays reachable for the caret at its end: with 100 columns
    // of text and 80 visible, the furthest left column is 21.
    leftColumn_ = std::clamp<long long>(leftColumn_, 0, std::max<long long>(widest + 1 - columns, 0));
    SCROLLINFO h = ScrollInfoFor(SIF_RANGE | SIF_PAGE | SIF_POS);
    h.nMax = ScrollUnits(widest);
    h.nPage = static_cast<UINT>(columns);
    h.nPos = ScrollUnits(leftColumn_);
    SetScrollInfo(Handle(), SB_HORZ, &h, TRUE);
}

void TextViewWindow::Show(TextCaret caret) {
    caret_ = caret;
    const std::size_t line = layout_.LineOf(caret_.caret);
    const auto column = static_cast<std::size_t>(layout_.ColumnOf(caret_.caret));
    const std::size_t left =
        ScrollToShow(static_cast<std::size_t>(leftColumn_), static_cast<std::size_t>(VisibleColumns()), column);
    ScrollTo(ScrollToShow(topLine_, VisibleLines(), line), static_cast<long long>(left));
    PlaceCaret();
    // Repaints everything even when nothing scrolled, since the selection may have changed on
    // several lines.
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TextViewWindow::OnKey(WPARAM key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    std::optional<TextKey> move;
    switch (key) {
        case VK_LEFT: move = TextKey::Left; break;
        case VK_RIGHT: move = TextKey::Right; break;
        case VK_UP: move = TextKey::Up; break;
        case VK_DOWN: move = TextKey::Down; break;
        case VK_PRIOR: move = TextKey::PageUp; break;
        case VK_NEXT: move = TextKey::PageDown; break;
        case VK_HOME: move = ctrl ? TextKey::CtrlHome : TextKey::Home; break;
        case VK_END: move = ctrl ? TextKey::CtrlEnd : TextKey::End; break;
        // Other keys leave before move is read, so it holds a value below.
        default: return;
    }
    Show(MoveCaret(layout_, caret_, *move, shift, VisibleLines()));
}

void TextViewWindow::CopySelection() {
    if (copy_ && HasSelection()) copy_(SelectedText(layout_, caret_));
}

void TextViewWindow::SelectAll() { Show(SelectAllText(layout_)); }

void TextViewWindow::OnMouse(LPARAM lParam, bool pressed, bool shift) {
    // Signed, because a drag with the mouse captured can go left of or above the view.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    // Division rounds toward zero, so -5 / 16 would still give the top line; the explicit -1 picks
    // the line above it.
    const long long line = static_cast<long long>(topLine_) + (y < 0 ? -1 : y / lineHeight_);
    // Half a cell is added to reach the nearest gap between characters: in 8-pixel cells x = 3
    // gives column 0 and x = 4 gives column 1.
    const long long column = leftColumn_ + (std::max(x, 0) + cellWidth_ / 2) / cellWidth_;
    // A drag or a Shift press extends the selection; a plain press starts anew.
    Show(PointCaret(layout_, caret_, line, column, !pressed || shift));
}

void TextViewWindow::PlaceCaret() {
    if (!focused_) return;
    PutCaret(layout_.LineOf(caret_.caret), layout_.ColumnOf(caret_.caret));
}

void TextViewWindow::Paint() {
    PaintDC paint(Handle());
    HDC dc = paint.Get();
    RECT client{};
    GetClientRect(Handle(), &client);
    SelectedObject font(dc, font_ ? font_ : GetStockObject(SYSTEM_FIXED_FONT));
    // Beyond the whole cells that fit, so that a cell cut off by the right edge is drawn too.
    const long long columns = VisibleColumns() + 2;
    int y = 0;
    for (std::size_t line = topLine_; line < LineCount() && y < client.bottom; ++line, y += lineHeight_) {
        const TextRun run = VisibleRun(layout_, line, leftColumn_, columns, caret_);
        const int x = static_cast<int>(run.column) * cellWidth_;
        RECT row{0, y, client.right, y + lineHeight_};
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &row, reinterpret_cast<const wchar_t*>(run.text.data()),
                    static_cast<UINT>(run.text.size()), nullptr);
        if (run.selectedFrom >= run.selectedTo) continue;
        SetTextColor(dc, GetSysColor(focused_ ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(focused_ ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        ExtTextOutW(dc, static_cast<int>(run.selectedColumn) * cellWidth_, y, ETO_OPAQUE | ETO_CLIPPED, &row,
                    reinterpret_cast<const wchar_t*>(run.text.data() + run.selectedFrom),
                    static_cast<UINT>(run.selectedTo - run.selectedFrom), nullptr);
    }
    if (y < client.bottom) {
        RECT rest{0, y, client.right, client.bottom};
        FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
    }
}

LRESULT TextViewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (std::optional<LRESULT> handled = HandleViewMessage(message, wParam, lParam)) return *handled;
    switch (message) {
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(layout_.Text().size());
        case WM_GETTEXT: {
            // A buffer of size 0 has no room for the terminator, and wParam - 1 would wrap.
            if (wParam == 0 || !lParam) return 0;
            const std::u16string& text = layout_.Text();
            // wParam counts the terminator: a buffer of 10 takes at most 9 characters.
            const std::size_t count = std::min<std::size_t>(text.size(), wParam - 1);
            std::memcpy(reinterpret_cast<wchar_t*>(lParam), text.data(), count * sizeof(wchar_t));
            reinterpret_cast<wchar_t*>(lParam)[count] = L'\0';
            return static_cast<LRESULT>(count);
        }
        default: return DefWindowProcW(Handle(), message, wParam, lParam);
    }
}
