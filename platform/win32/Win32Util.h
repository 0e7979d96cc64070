#pragma once
// Bridges between the portable UTF-16 strings and the W functions (wchar_t is
// 16 bits with MinGW).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
inline const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
inline std::u16string U(const wchar_t* s, size_t n) { return std::u16string(reinterpret_cast<const char16_t*>(s), n); }
inline std::u16string U(const wchar_t* s) { return U(s, wcslen(s)); }

// A SCROLLINFO that asks for or sets the parts in mask.
inline SCROLLINFO ScrollInfoFor(UINT mask) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    return info;
}

// Where a scroll bar request (SB_LINEUP ... SB_BOTTOM) of a window's bar
// moves its position, a line being `line` units; not below 0, and the
// window keeps it within its content. Nothing for other requests. The thumb
// is read as 32 bits, unlike the message's 16.
std::optional<long long> ScrollRequestPosition(HWND window, int bar, int request, long long line = 1);
// The metrics of a font (the system's fixed font when none) on a window.
TEXTMETRICW FontMetrics(HWND window, HFONT font);

// A window rectangle moved (and shrunk where it must be) onto the work area
// of the monitor nearest to it, so that its caption is within reach.
RECT KeptOnWorkArea(const RECT& window);
// Where a window of that size stands centred over owner (the work area
// without one), kept on the work area.
POINT CentredOver(HWND owner, int width, int height);

// The system's text for an error code, as it stands; the code in hex where
// the system has none.
std::u16string SystemErrorText(DWORD code);
