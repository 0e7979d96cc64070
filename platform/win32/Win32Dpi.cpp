/*
 * Turns a window or the whole screen into a dots per inch value, and a client size into an outer
 * one. The calls for one window's scale are looked up in user32 by name, so the program still
 * loads on systems without them. Where a lookup or its call fails, the older system-wide way
 * answers.
 */
#include "platform/win32/Win32Dpi.h"

#include "platform/win32/OwnedHandle.h"

namespace {

// Both exist from Windows 10 (1607) on.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <typename Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

int SystemDpi() {
    const WindowDC screen(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND window) { return WindowScale().Of(window); }

WindowScale::WindowScale() {
    // Looked up once a process; a null result is kept too.
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    lookup_ = getDpiForWindow;
}

int WindowScale::Of(HWND window) const {
    if (lookup_ && window) {
        if (UINT dpi = lookup_(window)) return static_cast<int>(dpi);
    }
    return lastChanged_ > 0 ? lastChanged_ : SystemDpi();
}

SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) {
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, clientWidth, clientHeight};
    // The frame grows outwards from 0,0: margins of 8 and a 31 caption make 200 by 100 into
    // -8,-31,208,108, so 216 by 139.
    if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return {r.right - r.left, r.bottom - r.top};
}

void TakeSuggestedRect(HWND window, const RECT& suggested) {
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
