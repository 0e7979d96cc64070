#pragma once
// Lengths at a monitor's scale. The designed sizes are for 96 dots per inch;
// at any other scale they grow in proportion, so the windows look the same on
// every monitor.

inline constexpr int kDesignDpi = 96;

// A length in pixels of a monitor of dpi dots per inch, rounded half away
// from zero: ScaleToDpi(159, 144) is 239 (238.5).
int ScaleToDpi(int designed, int dpi);

// A length the user or the settings gave at one scale. Kept with that scale
// so that moving the window between monitors and back gives the same pixels
// again instead of piling up rounding.
struct DpiLength {
    int pixels = 0;
    int dpi = kDesignDpi;

    // The length in pixels of a monitor of toDpi dots per inch.
    int At(int toDpi) const;
};

// By how much the 16-pixel pictures are enlarged: a whole factor, so that
// pixel art stays crisp; 1 below 144 dpi.
int PictureScale(int dpi);
