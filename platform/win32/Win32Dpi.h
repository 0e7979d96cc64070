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

// The outer size of a window of that style whose client area has the given
// size, with the frame metrics of that scale where the system has them.
SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);
