#pragma once
// The dots per inch a window is drawn at. Windows 10 gives each monitor its
// own; the calls for that are looked up at run time, and older systems (7,
// 8) get the one system-wide value instead.
#include <windows.h>

// The system-wide dots per inch of the screen (LOGPIXELSY); 96 when unknown.
int SystemDpi();

// The dots per inch of the monitor the window is on, or SystemDpi() where
// the system cannot tell.
int WindowDpi(HWND window);

// A length designed at 96 dots per inch, at that scale.
inline int Scaled(int length, int dpi) { return MulDiv(length, dpi, 96); }

// The scale of one window as best known. Without GetDpiForWindow (Windows
// 8.1, early 10) only WM_DPICHANGED tells a window its monitor's scale: the
// last one given stands, not the system's, until the window hears of another.
class WindowScale {
public:
    using Lookup = UINT(WINAPI*)(HWND);
    // The system's GetDpiForWindow where it has one.
    WindowScale();
    // A lookup of the caller's; null stands for a system without one.
    explicit WindowScale(Lookup lookup) : lookup_(lookup) {}

    void Changed(int dpi) {
        if (dpi > 0) lastChanged_ = dpi;
    }
    // The lookup's answer, else the last change's, else SystemDpi().
    int Of(HWND window) const;

private:
    Lookup lookup_;
    int lastChanged_ = 0;
};

// The outer size of a window of that style whose client area has the given
// size, with the frame metrics of that scale where the system has them.
SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);

// Moves and sizes the window to the rectangle WM_DPICHANGED suggests.
void TakeSuggestedRect(HWND window, const RECT& suggested);
