/*
 * Shows a decoded picture in a child window, at its own size with scroll bars or scaled to fit.
 * Changes of picture, mode or position update the scroll bars and invalidate the window; the
 * drawing waits for Paint. Paint draws on a canvas made for that one call, while fitted_ keeps the
 * scaled picture between calls, so that it need not be scaled again each time. Emptying fitted_ is
 * how a new scaled copy is asked for.
 */
#include "app/win32/PictureViewWindow.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int kLine = 16;  // pixels an arrow key scrolls

SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right, r.bottom};
}
}  // namespace

void PictureViewWindow::DescribeClass(WNDCLASSEXW& wc) {
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;  // painted whole, off screen
    wc.lpszClassName = kClassName;
}

void PictureViewWindow::Create(IApplication& app, HWND parent, int id, DWORD style) {
    CreateWindowFor(app, WS_EX_CLIENTEDGE, L"", WS_CHILD | WS_HSCROLL | WS_VSCROLL | style, 0, 0, 0, 0, parent, id);
    UpdateScrollBars();
}

void PictureViewWindow::SetPicture(DecodedPicture picture) {
    picture_ = std::move(picture);
    fitted_ = {};
    scrollX_ = scrollY_ = 0;
    // A picture may be set before the window exists; Create then sets the scroll bars for it.
    if (!Handle()) return;
    UpdateScrollBars();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void PictureViewWindow::SetFit(bool fit) {
    fit_ = fit;
    fitted_ = {};
    scrollX_ = scrollY_ = 0;
    UpdateScrollBars();
    InvalidateRect(Handle(), nullptr, FALSE);
}

RECT PictureViewWindow::PictureRect() const {
    if (!picture_.Ok()) return {};
    const SIZE client = ClientSize(Handle());
    const int w = picture_.Width(), h = picture_.Height();
    // Scrolling moves the picture up and left: scrolled by 100, its left edge lies at -100.
    if (!fit_) return {-scrollX_, -scrollY_, w - scrollX_, h - scrollY_};
    // The largest size with the picture's proportions, centred.
    const long long byWidth = static_cast<long long>(client.cx) * h, byHeight = static_cast<long long>(client.cy) * w;
    // Comparing the cross products finds the tighter side without fractions, in 64 bits so that
    // they cannot overflow. For an 800 x 400 picture in a 400 x 300 window they are 160000 and
    // 240000: the width decides, the height becomes 160000 / 800 = 200, and y is 50. A small
    // picture is enlarged in the same way.
    const int fitW = byWidth <= byHeight ? client.cx : static_cast<int>(byHeight / h);
    const int fitH = byWidth <= byHeight ? static_cast<int>(byWidth / w) : client.cy;
    const int x = (client.cx - fitW) / 2, y = (client.cy - fitH) / 2;
    return {x, y, x + fitW, y + fitH};
}

void PictureViewWindow::UpdateScrollBars() {
    const SIZE client = ClientSize(Handle());
    // When fitted or without a picture both sizes count as 0, which returns the position to 0 and
    // leaves the bars nothing to scroll.
    const bool scrolls = !fit_ && picture_.Ok();
    const int w = scrolls ? picture_.Width() : 0, h = scrolls ? picture_.Height() : 0;
    scrollX_ = std::clamp(scrollX_, 0, std::max(w - static_cast<int>(client.cx), 0));
    scrollY_ = std::clamp(scrollY_, 0, std::max(h - static_cast<int>(client.cy), 0));
    SCROLLINFO info = ScrollInfoFor(SIF_RANGE | SIF_PAGE | SIF_POS);
    // nMax is the last pixel, not the size. The furthest position a bar allows is nMax - nPage +
    // 1: for a width of 1000 in a window of 300 that is 999 - 300 + 1 = 700, the same limit the
    // clamp above uses.
    info.nMax = std::max(w - 1, 0);
    info.nPage = static_cast<UINT>(std::max<LONG>(client.cx, 0));
    info.nPos = scrollX_;
    SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
    info.nMax = std::max(h - 1, 0);
    info.nPage = static_cast<UINT>(std::max<LONG>(client.cy, 0));
    info.nPos = scrollY_;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

void PictureViewWindow::ScrollTo(int x, int y) {
    if (x == scrollX_ && y == scrollY_) return;
    scrollX_ = x;
    scrollY_ = y;
    UpdateScrollBars();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void PictureViewWindow::OnScroll(int bar, int request) {
    const std::optional<long long> pos = ScrollRequestPosition(Handle(), bar, request, kLine);
    if (!pos) return;
    // UpdateScrollBars keeps it within the picture.
    const int to = static_cast<int>(std::min<long long>(*pos, INT_MAX));
    if (bar == SB_HORZ)
        ScrollTo(to, scrollY_);
    else
        ScrollTo(scrollX_, to);
}

void PictureViewWindow::Paint() {
    // Made before the size is tested: beginning the paint marks the window as valid, and without
    // it WM_PAINT would keep coming.
    PaintDC paint(Handle());
    const SIZE client = ClientSize(Handle());
    if (client.cx <= 0 || client.cy <= 0) return;
    // Drawn off screen and copied once: a large picture does not flicker.
    MemoryDC memory(CreateCompatibleDC(paint.Get()));
    BitmapHandle canvas(CreateCompatibleBitmap(paint.Get(), client.cx, client.cy));
    // If either the DC or the bitmap could not be made, the picture is drawn straight to the
    // screen.
    const bool buffered = memory && canvas;
    HDC dc = buffered ? memory.Get() : paint.Get();
    SelectedObject selected(buffered ? dc : nullptr, canvas.Get());
    RECT all{0, 0, client.cx, client.cy};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    if (fit_) {
        DrawFitted(dc, PictureRect());
    } else if (picture_.Ok()) {
        ++pictureDraws_;
        picture_.Draw(dc, PictureRect());
    }
    if (buffered) BitBlt(paint.Get(), 0, 0, client.cx, client.cy, dc, 0, 0, SRCCOPY);
}

void PictureViewWindow::DrawFitted(HDC dc, const RECT& to) {
    if (!picture_.Ok()) return;
    const SIZE size{to.right - to.left, to.bottom - to.top};
    // A very long, thin picture can round to a height or width of 0, and no bitmap can be made for
    // that.
    if (size.cx <= 0 || size.cy <= 0) return;
    // Drawn over the window's colour, which the user may change meanwhile.
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    // The copy is used again while size and background stay the same, so uncovering the window
    // costs a copy and no scaling.
    if (!fitted_ || size.cx != fittedSize_.cx || size.cy != fittedSize_.cy || back != fittedBack_) {
        fitted_ = BitmapHandle(CreateCompatibleBitmap(dc, size.cx, size.cy));
        // Without the bitmap no DC is made, so the one test below covers both failures.
        MemoryDC scaled(fitted_ ? CreateCompatibleDC(dc) : nullptr);
        if (!scaled) {
            // Without memory for it, drawn as before.
            fitted_ = {};
            ++pictureDraws_;
            picture_.Draw(dc, to);
            return;
        }
        // Ends with this block, before the bitmap is selected into source below: a bitmap can be
        // in only one DC at a time.
        SelectedObject selected(scaled.Get(), fitted_.Get());
        RECT all{0, 0, size.cx, size.cy};
        FillRect(scaled.Get(), &all, GetSysColorBrush(COLOR_WINDOW));  // under a metafile's gaps
        ++pictureDraws_;
        picture_.Draw(scaled.Get(), all);
        fittedSize_ = size;
        fittedBack_ = back;
    }
    MemoryDC source(CreateCompatibleDC(dc));
    if (!source) return;
    SelectedObject selected(source.Get(), fitted_.Get());
    BitBlt(dc, to.left, to.top, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
}

LRESULT PictureViewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: Paint(); return 0;
        // Says the background is done: Paint fills the whole client area, and erasing it first
        // would flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SIZE:
            UpdateScrollBars();
            InvalidateRect(Handle(), nullptr, FALSE);
            return 0;
        case WM_HSCROLL: OnScroll(SB_HORZ, LOWORD(wParam)); return 0;
        case WM_VSCROLL: OnScroll(SB_VERT, LOWORD(wParam)); return 0;
        case WM_MOUSEWHEEL:
            // A wheel message asks for one line in its direction, however large its delta.
            OnScroll(SB_VERT, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN);
            return 0;
        // In a dialog the arrow keys would otherwise move the focus and not scroll the picture.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN: SetFocus(Handle()); return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_LEFT: OnScroll(SB_HORZ, SB_LINEUP); break;
                case VK_RIGHT: OnScroll(SB_HORZ, SB_LINEDOWN); break;
                case VK_UP: OnScroll(SB_VERT, SB_LINEUP); break;
                case VK_DOWN: OnScroll(SB_VERT, SB_LINEDOWN); break;
                case VK_PRIOR: OnScroll(SB_VERT, SB_PAGEUP); break;
                case VK_NEXT: OnScroll(SB_VERT, SB_PAGEDOWN); break;
                case VK_HOME: ScrollTo(0, 0); break;
                // End goes to the bottom and leaves the horizontal position alone, while Home
                // returns both to 0.
                case VK_END: OnScroll(SB_VERT, SB_BOTTOM); break;
                default: break;
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: return 0;
        default: return DefWindowProcW(Handle(), message, wParam, lParam);
    }
}
