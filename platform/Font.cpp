/*
 * Converts font sizes between pixel heights and points, flipping the sign because a character
 * height is negative while its points are positive.
 */
#include "platform/Font.h"

#include <limits>

#include "platform/MulDiv.h"

namespace {

int Negate(int v) {
    // Negating the lowest int would overflow, so it becomes the highest.
    return v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -v;
}

}  // namespace

int FontPointsFromHeight(int height, int pixelsPerInch) {
    return Negate(MulDivRounded(height, 72, pixelsPerInch));
}

int FontHeightFromPoints(int points, int pixelsPerInch) {
    return Negate(MulDivRounded(points, pixelsPerInch, 72));
}

FontInPoints FontInPoints::Of(const FontDesc& font, int pixelsPerInch) {
    FontInPoints sized{font, FontPointsFromHeight(font.Height, pixelsPerInch)};
    // Cleared so that == does not depend on the scale the font came from.
    sized.Font.Height = 0;
    return sized;
}

FontDesc FontInPoints::At(int pixelsPerInch) const {
    FontDesc font = Font;
    font.Height = FontHeightFromPoints(Points, pixelsPerInch);
    return font;
}

int ChosenFontHeight(int pointTenths, int systemHeight, int systemDpi, int windowDpi) {
    if (windowDpi == systemDpi || systemDpi <= 0 || windowDpi <= 0) return systemHeight;
    if (pointTenths <= 0) return MulDivRounded(systemHeight, windowDpi, systemDpi);
    // An inch has 720 tenths: 105 at 96 dpi gives -14.
    return Negate(MulDivRounded(pointTenths, windowDpi, 720));
}
