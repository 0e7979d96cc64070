#include "app/win32/HexViewWindow.h"

#include <algorithm>
#include <string>

#include "platform/win32/OwnedHandle.h"

namespace {
// The byte nearest a character column of a row: in the gaps and margins,
// the one beside them.
std::size_t ByteNearColumn(int digits, std::size_t column) {
    if (std::optional<std::size_t> at = ByteAtColumn(digits, column)) return *at;
    if (column < HexColumnOf(digits, 0)) return 0;
    if (column >= CharColumnOf(digits, 0)) return kHexRowBytes - 1;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < kHexRowBytes; ++i)
        if (HexColumnOf(digits, i) <= column) byte = i;
    return byte;
}
}  // namespace

void HexViewWindow::SetData(SharedBytes data) {
    data_ = std::move(data);
    selection_ = {};
    ShowFromStart();
}

Bytes HexViewWindow::Data() const { return data_ ? Bytes(*data_) : Bytes(); }

std::size_t HexViewWindow::RowCount() const {
    const std::size_t size = Data().size();
    return HexRowCount(size) + (size % kHexRowBytes == 0 && size > 0 ? 1 : 0);
}

void HexViewWindow::UpdateScrollBars() {
    const std::size_t visible = VisibleLines();
    const std::size_t rows = RowCount();
    topLine_ = std::min(topLine_, rows > visible ? rows - visible : 0);
    SCROLLINFO v = ScrollInfoFor(SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL);
    v.nMax = rows > 0 ? ScrollUnits(rows - 1) : 0;
    v.nPage = static_cast<UINT>(ScrollUnits(visible));
    v.nPos = ScrollUnits(topLine_);
    SetScrollInfo(Handle(), SB_VERT, &v, TRUE);

    const int columns = static_cast<int>(CharColumnOf(HexOffsetDigits(Data().size()), kHexRowBytes - 1)) + 2;
    const int visibleColumns = VisibleColumns();
    leftColumn_ = std::clamp<long long>(leftColumn_, 0, std::max(columns - visibleColumns, 0));
    SCROLLINFO h = ScrollInfoFor(SIF_RANGE | SIF_PAGE | SIF_POS);
    h.nMax = columns - 1;
    h.nPage = static_cast<UINT>(visibleColumns);
    h.nPos = static_cast<int>(leftColumn_);  // within the columns just above
    SetScrollInfo(Handle(), SB_HORZ, &h, TRUE);
}

void HexViewWindow::Select(HexSelection selection) {
    selection_ = selection;
    const std::size_t row = selection.caret / kHexRowBytes;
    ScrollTo(ScrollToShow(topLine_, VisibleLines(), std::min(row, RowCount() > 0 ? RowCount() - 1 : 0)), leftColumn_);
    PlaceCaret();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void HexViewWindow::OnKey(WPARAM key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    const std::size_t size = Data().size();
    std::optional<HexKey> move;
    switch (key) {
        case VK_LEFT: move = HexKey::Left; break;
        case VK_RIGHT: move = HexKey::Right; break;
        case VK_UP: move = HexKey::Up; break;
        case VK_DOWN: move = HexKey::Down; break;
        case VK_PRIOR: move = HexKey::PageUp; break;
        case VK_NEXT: move = HexKey::PageDown; break;
        case VK_HOME: if (ctrl) move = HexKey::CtrlHome; break;
        case VK_END: if (ctrl) move = HexKey::CtrlEnd; break;
        default: return;
    }
    if (move) Select(MoveCaret(selection_, *move, shift, size, VisibleLines()));
}

bool HexViewWindow::HasSelection() const { return selection_.Begin() < selection_.End(); }

void HexViewWindow::CopySelection() {
    if (copy_ && HasSelection()) copy_(HexText(Data(), selection_.Begin(), selection_.End()));
}

void HexViewWindow::SelectAll() { Select({Data().size(), 0}); }

void HexViewWindow::OnMouse(LPARAM lParam, bool pressed, bool shift) {
    const std::size_t size = Data().size();
    if (size == 0) return;
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    const long long row = static_cast<long long>(topLine_) + (y < 0 ? -1 : y / lineHeight_);
    const long long column = leftColumn_ + std::max(x, 0) / cellWidth_;
    std::size_t byte = 0;
    if (row >= 0) {
        const std::size_t r = std::min<std::size_t>(static_cast<std::size_t>(row), HexRowCount(size) - 1);
        byte = std::min(r * kHexRowBytes + ByteNearColumn(HexOffsetDigits(size), static_cast<std::size_t>(column)),
                        size - 1);
    }
    if (pressed && !shift) dragFrom_ = byte;
    // The bytes from the one pressed to the one under the mouse, both in.
    HexSelection s;
    s.anchor = byte >= dragFrom_ ? dragFrom_ : dragFrom_ + 1;
    s.caret = byte >= dragFrom_ ? byte + 1 : byte;
    Select(s);
}

void HexViewWindow::PlaceCaret() {
    if (!focused_) return;
    const std::size_t row = selection_.caret / kHexRowBytes;
    const std::size_t i = selection_.caret % kHexRowBytes;
    PutCaret(row, static_cast<long long>(HexColumnOf(HexOffsetDigits(Data().size()), i)));
}

void HexViewWindow::PaintRow(HDC dc, std::size_t row, int y, const RECT& client) {
    const Bytes data = Data();
    const std::u16string text = HexRow(data, row);
    RECT line{0, y, client.right, y + lineHeight_};
    const int x0 = -static_cast<int>(leftColumn_) * cellWidth_;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    ExtTextOutW(dc, x0, y, ETO_OPAQUE | ETO_CLIPPED, &line, reinterpret_cast<const wchar_t*>(text.data()),
                static_cast<UINT>(text.size()), nullptr);
    // The selected bytes of the row, over it in the selection's colours.
    const std::size_t rowStart = row * kHexRowBytes;
    const std::size_t begin = std::max(selection_.Begin(), rowStart);
    const std::size_t end = std::min(selection_.End(), rowStart + kHexRowBytes);
    if (begin >= end || text.empty()) return;
    const int digits = HexOffsetDigits(data.size());
    SetTextColor(dc, GetSysColor(focused_ ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(focused_ ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    auto span = [&](std::size_t from, std::size_t to) {
        to = std::min(to, text.size());
        if (from >= to) return;
        ExtTextOutW(dc, x0 + static_cast<int>(from) * cellWidth_, y, ETO_OPAQUE | ETO_CLIPPED, &line,
                    reinterpret_cast<const wchar_t*>(text.data() + from), static_cast<UINT>(to - from), nullptr);
    };
    span(HexColumnOf(digits, begin - rowStart), HexColumnOf(digits, end - 1 - rowStart) + 2);
    span(CharColumnOf(digits, begin - rowStart), CharColumnOf(digits, end - 1 - rowStart) + 1);
}

void HexViewWindow::Paint() {
    PaintDC paint(Handle());
    HDC dc = paint.Get();
    RECT client{};
    GetClientRect(Handle(), &client);
    SelectedObject font(dc, font_ ? font_ : GetStockObject(SYSTEM_FIXED_FONT));
    const std::size_t rows = HexRowCount(Data().size());
    int y = 0;
    for (std::size_t row = topLine_; row < rows && y < client.bottom; ++row, y += lineHeight_)
        PaintRow(dc, row, y, client);
    if (y < client.bottom) {
        RECT rest{0, y, client.right, client.bottom};
        FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
    }
}

LRESULT HexViewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (std::optional<LRESULT> handled = HandleViewMessage(message, wParam, lParam)) return *handled;
    return DefWindowProcW(Handle(), message, wParam, lParam);
}
