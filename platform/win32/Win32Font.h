#pragma once
// The one path from a stored font description to what GDI draws with.
#include <windows.h>

#include "platform/Font.h"
#include "platform/win32/OwnedHandle.h"

// The stored value of the system's window-text colour (system colour 8).
inline constexpr std::int32_t clWindowText = static_cast<std::int32_t>(0xFF000008u);

// The window font as designed: Tahoma 8 pt in window text, at dpi.
TFontDesc DesignedWindowFont(int dpi);

// The description as a LOGFONTW (the face cut to what the structure holds).
LOGFONTW LogFontOf(const TFontDesc& font);
// A GDI font for a font description; empty when GDI has none to give.
FontHandle CreateFontFromDesc(const TFontDesc& font);
// A stored colour as GDI takes it: system colours (top bit set) resolved.
// The one place stored colours are resolved.
COLORREF ColorFromDesc(std::int32_t color);
