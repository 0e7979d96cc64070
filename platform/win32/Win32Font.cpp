#include "platform/win32/Win32Font.h"

#include <algorithm>

LOGFONTW LogFontOf(const FontDesc& font) {
    LOGFONTW logFont{};
    logFont.lfHeight = font.Height;
    logFont.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = font.Italic;
    logFont.lfUnderline = font.Underline;
    logFont.lfStrikeOut = font.StrikeOut;
    logFont.lfCharSet = font.Charset;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const size_t n = std::min<size_t>(font.Name.size(), LF_FACESIZE - 1);
    std::copy_n(font.Name.data(), n, reinterpret_cast<char16_t*>(logFont.lfFaceName));
    return logFont;
}

FontHandle CreateFontFromDesc(const FontDesc& font) {
    const LOGFONTW logFont = LogFontOf(font);
    return FontHandle(CreateFontIndirectW(&logFont));
}

COLORREF ColorFromDesc(std::int32_t color) {
    // Any stored value with the top bit set names a system colour by its low
    // byte, whatever else that byte holds; the main window and the font
    // dialog must agree on it.
    auto value = static_cast<std::uint32_t>(color);
    if (color < 0) return GetSysColor(static_cast<int>(value & 0xFF));
    return value & 0x00FFFFFFu;
}
