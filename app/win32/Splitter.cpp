#include "app/win32/Splitter.h"

#include <windowsx.h>

#include <utility>

#include "platform/win32/OwnedHandle.h"

namespace {

// A 50% checker: inverted twice in the same place it leaves no trace.
BrushHandle CreateHatchBrush() {
    static const WORD bits[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    // The brush keeps its own copy of the pattern.
    const BitmapHandle pattern(CreateBitmap(8, 8, 1, 1, bits));
    return BrushHandle(pattern ? CreatePatternBrush(pattern.Get()) : nullptr);
}

}  // namespace

void Splitter::DescribeClass(WNDCLASSEXW& wc) {
    wc.hCursor = nullptr;  // set per bar in WM_SETCURSOR
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
}

void Splitter::Create(IApplication& app, HWND parent, int id, Options options) {
    options_ = std::move(options);
    CreateWindowFor(app, 0, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, id);
}

LRESULT Splitter::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills the whole bar
        case WM_SETCURSOR:
            // The parents first (the busy cursor), then our own.
            if (LOWORD(lParam) != HTCLIENT || DefWindowProcW(Handle(), message, wParam, lParam)) return TRUE;
            SetCursor(LoadCursorW(nullptr, options_.axis == SplitterAxis::X ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        case WM_LBUTTONDOWN:
            if (!drag_) BeginDrag(AxisPos(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (drag_) MoveDrag(AxisPos(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (drag_) EndDrag(AxisPos(lParam));
            return 0;
        case WM_KEYDOWN:
            if (drag_ && wParam == VK_ESCAPE) EndDrag(std::nullopt);
            return 0;
        case WM_GETDLGCODE:
            // Keeps Escape from the dialog navigation of the message loop.
            return drag_ ? DLGC_WANTALLKEYS : 0;
        case WM_CAPTURECHANGED:
            if (drag_) EndDrag(std::nullopt);
            return 0;
        default:
            return DefWindowProcW(Handle(), message, wParam, lParam);
    }
}

void Splitter::Paint() {
    const PaintDC dc(Handle());
    RECT r;
    GetClientRect(Handle(), &r);
    FillRect(dc.Get(), &r, GetSysColorBrush(COLOR_BTNFACE));
    if (options_.beveled) DrawEdge(dc.Get(), &r, BDR_RAISEDINNER, BF_RECT);
}

int Splitter::AxisPos(LPARAM lParam) const {
    // Signed: with the mouse captured it can lie left of or above the bar.
    return options_.axis == SplitterAxis::X ? GET_X_LPARAM(lParam) : GET_Y_LPARAM(lParam);
}

void Splitter::BeginDrag(int pos) {
    if (!options_.currentSize || !options_.maxSize || !options_.applySize) return;
    Drag d{};
    d.math.startSize = options_.currentSize();
    d.math.maxSize = options_.maxSize();
    if (options_.minSize) d.math.minSize = options_.minSize();
    d.math.pane = options_.pane;
    d.math.autoSnap = options_.autoSnap;
    d.downPos = pos;
    HWND parent = GetParent(Handle());
    GetWindowRect(Handle(), &d.bar);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&d.bar), 2);
    d.lineOffset = 0;
    drag_ = d;

    // Focus here so that Escape reaches the bar.
    drag_->oldFocus = SetFocus(Handle());
    SetCapture(Handle());
    // Pending repaints (the focus change) would wipe parts of an inverted line.
    RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    InvertLine(drag_->bar, drag_->lineOffset);
}

void Splitter::MoveDrag(int pos) {
    const int size = SplitterNewSize(drag_->math, pos - drag_->downPos);
    const int offset = SplitterLineOffset(drag_->math, size);
    if (offset == drag_->lineOffset) return;
    InvertLine(drag_->bar, drag_->lineOffset);
    InvertLine(drag_->bar, offset);
    drag_->lineOffset = offset;
}

void Splitter::EndDrag(std::optional<int> releasePos) {
    // Cleared first: releasing the capture below comes back as WM_CAPTURECHANGED.
    const Drag d = *drag_;
    drag_.reset();
    InvertLine(d.bar, d.lineOffset);
    if (GetCapture() == Handle()) ReleaseCapture();
    if (GetFocus() == Handle() && d.oldFocus && IsWindow(d.oldFocus)) SetFocus(d.oldFocus);
    if (!releasePos) return;
    const int size = SplitterNewSize(d.math, *releasePos - d.downPos);
    if (size != d.math.startSize) options_.applySize(size);
}

void Splitter::InvertLine(const RECT& bar, int offset) const {
    HWND parent = GetParent(Handle());
    // Not clipped to the children: the line runs over the panes it divides,
    // but stays within the parent's client area.
    const WindowDC dc(parent, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    const BrushHandle brush = CreateHatchBrush();
    if (!dc || !brush) return;
    RECT r = bar;
    if (options_.axis == SplitterAxis::X)
        OffsetRect(&r, offset, 0);
    else
        OffsetRect(&r, 0, offset);
    const SelectedObject selected(dc.Get(), brush.Get());
    PatBlt(dc.Get(), r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
}

int Splitter::ClampedSize(int size) const {
    SplitterDrag drag;
    drag.startSize = size;
    drag.maxSize = options_.maxSize();
    drag.pane = options_.pane;
    drag.autoSnap = options_.autoSnap;
    if (options_.minSize) drag.minSize = options_.minSize();
    return SplitterNewSize(drag, 0);
}
