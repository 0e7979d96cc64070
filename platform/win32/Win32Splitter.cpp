#include "platform/win32/Win32Splitter.h"

#include <windowsx.h>

#include <utility>

#include "platform/Guard.h"
#include "platform/win32/Win32Util.h"

namespace {

void RegisterSplitterClass(HINSTANCE instance, WNDPROC proc) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = nullptr;  // set per bar in WM_SETCURSOR
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = Win32Splitter::kClassName;
    // Fails also when someone else took the name: better loud than a bar
    // that silently does nothing.
    if (!RegisterClassExW(&wc)) throw Exception(SystemErrorText(GetLastError()));
    registered = true;
}

// A 50% checker: inverted twice in the same place it leaves no trace.
HBRUSH CreateHatchBrush() {
    static const WORD bits[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    if (!pattern) return nullptr;
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);  // the brush keeps its own copy
    return brush;
}

}  // namespace

Win32Splitter::~Win32Splitter() {
    // Messages that still reach the window go to the default handling.
    if (window_ && IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

void Win32Splitter::Create(IApplication& app, HWND parent, int id, Options options) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterSplitterClass(instance, &WindowProc);
    app_ = &app;
    options_ = std::move(options);
    HWND window = CreateWindowExW(0, kClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0,
                                  0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                  this);
    if (!window) throw Exception(u"ウィンドウを作成できません");
}

LRESULT CALLBACK Win32Splitter::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Splitter* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Win32Splitter*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Win32Splitter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    bool handled = false;
    RunGuarded(*self->app_, [&] {
        result = self->HandleMessage(message, wParam, lParam);
        handled = true;
    });
    return handled ? result : 0;
}

LRESULT Win32Splitter::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills the whole bar
        case WM_SETCURSOR:
            // The parents first (the busy cursor), then our own.
            if (LOWORD(lParam) != HTCLIENT || DefWindowProcW(window_, message, wParam, lParam)) return TRUE;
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
        case WM_NCDESTROY: {
            HWND window = window_;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            window_ = nullptr;
            drag_.reset();
            return DefWindowProcW(window, message, wParam, lParam);
        }
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void Win32Splitter::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    RECT r;
    GetClientRect(window_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (options_.beveled) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    EndPaint(window_, &ps);
}

int Win32Splitter::AxisPos(LPARAM lParam) const {
    // Signed: with the mouse captured it can lie left of or above the bar.
    return options_.axis == SplitterAxis::X ? GET_X_LPARAM(lParam) : GET_Y_LPARAM(lParam);
}

void Win32Splitter::BeginDrag(int pos) {
    if (!options_.currentSize || !options_.maxSize || !options_.applySize) return;
    Drag d{};
    d.math.startSize = options_.currentSize();
    d.math.maxSize = options_.maxSize();
    if (options_.minSize) d.math.minSize = options_.minSize();
    d.math.pane = options_.pane;
    d.math.autoSnap = options_.autoSnap;
    d.downPos = pos;
    HWND parent = GetParent(window_);
    GetWindowRect(window_, &d.bar);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&d.bar), 2);
    d.lineOffset = 0;
    drag_ = d;

    // Focus here so that Escape reaches the bar.
    drag_->oldFocus = SetFocus(window_);
    SetCapture(window_);
    // Pending repaints (the focus change) would wipe parts of an inverted line.
    RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    InvertLine(drag_->bar, drag_->lineOffset);
}

void Win32Splitter::MoveDrag(int pos) {
    const int size = SplitterNewSize(drag_->math, pos - drag_->downPos);
    const int offset = SplitterLineOffset(drag_->math, size);
    if (offset == drag_->lineOffset) return;
    InvertLine(drag_->bar, drag_->lineOffset);
    InvertLine(drag_->bar, offset);
    drag_->lineOffset = offset;
}

void Win32Splitter::EndDrag(std::optional<int> releasePos) {
    // Cleared first: releasing the capture below comes back as WM_CAPTURECHANGED.
    const Drag d = *drag_;
    drag_.reset();
    InvertLine(d.bar, d.lineOffset);
    if (GetCapture() == window_) ReleaseCapture();
    if (GetFocus() == window_ && d.oldFocus && IsWindow(d.oldFocus)) SetFocus(d.oldFocus);
    if (!releasePos) return;
    const int size = SplitterNewSize(d.math, *releasePos - d.downPos);
    if (size != d.math.startSize) options_.applySize(size);
}

void Win32Splitter::InvertLine(const RECT& bar, int offset) const {
    HWND parent = GetParent(window_);
    // Not clipped to the children: the line runs over the panes it divides,
    // but stays within the parent's client area.
    HDC dc = GetDCEx(parent, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (!dc) return;
    if (HBRUSH brush = CreateHatchBrush()) {
        RECT r = bar;
        if (options_.axis == SplitterAxis::X)
            OffsetRect(&r, offset, 0);
        else
            OffsetRect(&r, 0, offset);
        HGDIOBJ old = SelectObject(dc, brush);
        PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    ReleaseDC(parent, dc);
}

int Win32Splitter::ClampedSize(int size) const {
    SplitterDrag drag;
    drag.startSize = size;
    drag.maxSize = options_.maxSize();
    drag.pane = options_.pane;
    drag.autoSnap = options_.autoSnap;
    if (options_.minSize) drag.minSize = options_.minSize();
    return SplitterNewSize(drag, 0);
}
