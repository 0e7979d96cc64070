#pragma once
// A font as the program stores and passes it around, free of any system type.
#include <cstdint>
#include <string>

struct FontDesc {
    std::u16string Name;
    // Pixels, as Windows has it: negative is the character height, positive
    // the cell height, 0 the system's default height.
    int Height = 0;
    std::uint8_t Charset = 0;
    std::int32_t Color = 0;  // 0x00BBGGRR, or a system colour (top byte 0xFF)
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const FontDesc&) const = default;
};

// The dots per inch of the screen, which relate font points and pixels.
class IScreenDpi {
public:
    virtual ~IScreenDpi() = default;
    virtual int PixelsPerInch() const = 0;  // always above 0

    IScreenDpi() = default;
    IScreenDpi(const IScreenDpi&) = delete;
    IScreenDpi& operator=(const IScreenDpi&) = delete;
};

// Whole points of a pixel height, rounded half away from zero: -14 px at 96
// dpi (10.5 points) gives 11. A positive (cell) height gives negative points,
// so that converting back keeps the kind of height.
int FontPointsFromHeight(int height, int pixelsPerInch);
// The pixel height for a size in points; 0 stays 0 (the default height).
int FontHeightFromPoints(int points, int pixelsPerInch);

// A font sized in whole points, as the settings file keeps it: the same size
// on every monitor, where pixels would change with the scale. Font.Height is
// left 0; At gives the pixels.
struct FontInPoints {
    FontDesc Font;
    int Points = 0;

    static FontInPoints Of(const FontDesc& font, int pixelsPerInch);
    FontDesc At(int pixelsPerInch) const;
    bool operator==(const FontInPoints&) const = default;
};

// The height a font dialog's choice has at a window's own scale. The dialog
// works at the system's scale and gives the size both ways: in tenths of a
// point, and as a height at systemDpi. The points hold for any scale; the
// height is taken as it is only where the scales agree (or no points came).
int ChosenFontHeight(int pointTenths, int systemHeight, int systemDpi, int windowDpi);

// The stored value of the system's window-text colour (system colour 8).
inline constexpr std::int32_t clWindowText = static_cast<std::int32_t>(0xFF000008u);
// Character sets as fonts name them: the system's default, and Shift_JIS.
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kShiftJisCharset = 128;
// The window font as designed, Tahoma 8 pt in window text: the main window's
// before any setting, and the toolbars' and dialogs' whatever the setting.
inline const FontInPoints kDesignedWindowFont{{u"Tahoma", 0, kDefaultCharset, clWindowText}, 8};
