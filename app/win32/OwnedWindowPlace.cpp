#include "app/win32/OwnedWindowPlace.h"

#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Util.h"

RECT WorkspaceToScreen(const RECT& workspace, const RECT& monitor, const RECT& work) {
    RECT r = workspace;
    OffsetRect(&r, work.left - monitor.left, work.top - monitor.top);
    return r;
}

FormPlacement NormalPlacement(HWND window, const FormPlacement& fallback) {
    // Kept in screen pixels, as the main window keeps its own and as
    // OpeningRect takes it back.
    RECT r{};
    if (IsIconic(window) || IsZoomed(window)) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        if (!GetWindowPlacement(window, &wp)) return fallback;
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return fallback;
        r = WorkspaceToScreen(wp.rcNormalPosition, info.rcMonitor, info.rcWork);
    } else if (!GetWindowRect(window, &r)) {
        return fallback;
    }
    FormPlacement p;
    p.Left = r.left;
    p.Top = r.top;
    p.Width = r.right - r.left;
    p.Height = r.bottom - r.top;
    return p;
}

RECT OpeningRect(const FormPlacement& kept, HWND owner, int designedWidth, int designedHeight) {
    if (kept.Width > 0 && kept.Height > 0)
        return KeptOnWorkArea({kept.Left, kept.Top, kept.Left + kept.Width, kept.Top + kept.Height});
    RECT outer{};
    if (owner) GetWindowRect(owner, &outer);
    const int dpi = owner ? WindowDpi(owner) : SystemDpi();
    const int width = Scaled(designedWidth, dpi), height = Scaled(designedHeight, dpi);
    RECT beside{outer.right, outer.top, outer.right + width, outer.top + height};
    // No room to the right: to the left, then wherever the work area allows.
    HMONITOR monitor = MonitorFromRect(&outer, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info) && beside.right > info.rcWork.right && outer.left - width >= info.rcWork.left)
        beside = {outer.left - width, outer.top, outer.left, outer.top + height};
    return KeptOnWorkArea(beside);
}
