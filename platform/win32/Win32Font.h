#pragma once
// The one path from a stored font description to what GDI draws with.
#include <windows.h>

#include "platform/Font.h"
#include "platform/win32/OwnedHandle.h"

// The window font as designed (kDesignedWindowFont), at dpi.
inline FontDesc DesignedWindowFont(int dpi) { return kDesignedWindowFont.At(dpi); }

// The description as a LOGFONTW (the face cut to what the structure holds).
LOGFONTW LogFontOf(const FontDesc& font);
// A GDI font for a font description; empty when GDI has none to give.
FontHandle CreateFontFromDesc(const FontDesc& font);
// A stored colour as GDI takes it: system colours (top bit set) resolved.
// The one place stored colours are resolved.
COLORREF ColorFromDesc(std::int32_t color);
