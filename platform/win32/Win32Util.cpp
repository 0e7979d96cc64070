/*
 * Window placement, scroll bar, font and error text helpers over plain Win32 calls. CentredOver
 * works out a position and passes it through KeptOnWorkArea, so both obey the same screen limits.
 * The functions keep no state between calls, and several have a fallback result for when the
 * system gives no answer.
 */
#include "platform/win32/Win32Util.h"

#include <algorithm>

#include "platform/win32/OwnedHandle.h"

RECT KeptOnWorkArea(const RECT& window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &monitor)) return window;
    const RECT& work = monitor.rcWork;
    // The size is limited first, so that the clamps below get an upper bound that is not under the
    // lower one. On a work area from 0 to 1920, a window at 1800 with width 400 moves to 1520.
    const LONG width = std::min(window.right - window.left, work.right - work.left);
    const LONG height = std::min(window.bottom - window.top, work.bottom - work.top);
    const LONG left = std::clamp(window.left, work.left, work.right - width);
    const LONG top = std::clamp(window.top, work.top, work.bottom - height);
    return {left, top, left + width, top + height};
}

POINT CentredOver(HWND owner, int width, int height) {
    RECT area{};
    // Without an owner rectangle the primary monitor's work area is used.
    if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const LONG x = area.left + (area.right - area.left - width) / 2;
    const LONG y = area.top + (area.bottom - area.top - height) / 2;
    const RECT kept = KeptOnWorkArea({x, y, x + width, y + height});
    return {kept.left, kept.top};
}

std::u16string SystemErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The system allocated this buffer, so it is handed to an owner before U copies the text,
    // which may throw.
    const LocalBlock owned(buffer);
    if (n && buffer) return U(buffer, n);
    wchar_t hex[16];
    wsprintfW(hex, L"0x%08lX", code);
    return U(hex);
}

std::optional<long long> ScrollRequestPosition(HWND window, int bar, int request, long long line) {
    SCROLLINFO info = ScrollInfoFor(SIF_ALL);
    GetScrollInfo(window, bar, &info);
    // A bar without a page size counts as 1, so that page requests still move.
    const long long page = std::max<long long>(info.nPage, 1);
    long long pos = info.nPos;
    switch (request) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = info.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        // This may lie past the last reachable position, as nMax ignores the page size; the window
        // limits it.
        case SB_BOTTOM: pos = info.nMax; break;
        default: return std::nullopt;
    }
    return std::max<long long>(pos, 0);
}

TEXTMETRICW FontMetrics(HWND window, HFONT font) {
    WindowDC dc(window);
    // Declared after dc and therefore destroyed before it.
    SelectedObject selected(dc.Get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.Get(), &tm);
    return tm;
}
