#pragma once
// The program's pictures (the IMGMAIN strip, numbered as platform/Pictures.h
// says) as an image list for the toolbars, enlarged for the monitor's scale.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/OwnedHandle.h"

// A new 32-bit bitmap: the strip (bottom-up, as LoadImage gives it) enlarged
// by a whole factor, nearest neighbour, alpha kept. Empty when the strip is
// no 32-bit DIB section (its pixels cannot be read) or there is no memory.
BitmapHandle ScaleStrip(HBITMAP strip, int factor);

// The pictures at the size for dpi; an empty handle when the resource is
// missing.
ImageListHandle CreatePictureList(int dpi);
