#pragma once
// Where a window owned by the main window (the format viewer, the change log)
// opens and what of its place the settings keep.
#include <windows.h>

#include "platform/FormWindow.h"

// Its normal rectangle in screen pixels, as it stands or, minimized or
// maximized, as it would be restored; the fallback when the system cannot say.
FormPlacement NormalPlacement(HWND window, const FormPlacement& fallback);

// The rectangle it opens in: the kept one brought onto a work area, or with
// none kept (a zero size) one of the designed size (at 96 dots per inch)
// beside the owner, on the side with room.
RECT OpeningRect(const FormPlacement& kept, HWND owner, int designedWidth, int designedHeight);

// A window's normal rectangle as GetWindowPlacement gives it, in workspace
// coordinates (from the top left of its monitor's work area), on the screen:
// with the taskbar at the top or left they differ by its size.
RECT WorkspaceToScreen(const RECT& workspace, const RECT& monitor, const RECT& work);
