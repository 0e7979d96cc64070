/*
 * Falls back to the system's value while dpi_ is not positive.
 */
#include "platform/win32/Win32ScreenDpi.h"

#include "platform/win32/Win32Dpi.h"

int Win32ScreenDpi::PixelsPerInch() const { return dpi_ > 0 ? dpi_ : SystemDpi(); }
