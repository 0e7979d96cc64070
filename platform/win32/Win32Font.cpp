#include "platform/win32/Win32Font.h"

#include "platform/win32/Win32Util.h"

HFONT CreateFontFromDesc(const TFontDesc& font) {
    return CreateFontW(font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, font.Italic, font.Underline,
                       font.StrikeOut, font.Charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH, W(font.Name));
}

COLORREF ColorFromDesc(std::int32_t color) {
    // Any stored value with the top bit set names a system colour by its low
    // byte, whatever else that byte holds; the main window and the font
    // dialog must agree on it.
    auto value = static_cast<std::uint32_t>(color);
    if (color < 0) return GetSysColor(static_cast<int>(value & 0xFF));
    return value & 0x00FFFFFFu;
}
