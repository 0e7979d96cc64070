/*
 * Converts lengths between monitor scales; rounding and clamping come from MulDivRounded.
 */
#include "platform/Dpi.h"

#include <algorithm>

#include "platform/MulDiv.h"

int ScaleToDpi(int designed, int dpi) { return MulDivRounded(designed, dpi, kDesignDpi); }

int DpiLength::At(int toDpi) const { return dpi > 0 ? MulDivRounded(pixels, toDpi, dpi) : pixels; }

// 144 gives (144 + 48) / 96 = 2.
int PictureScale(int dpi) { return std::max(1, (dpi + kDesignDpi / 2) / kDesignDpi); }
