#pragma once
// Where the main window's controls stand, for a client size, the two pane
// sizes and the dots per inch of the monitor the window is on. The designed
// sizes are for 96 dpi; at any other scale they grow in proportion, so the
// window looks the same on every monitor.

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

struct LayoutBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const LayoutBox&) const = default;
};

struct MainLayout {
    // In the window's client area.
    LayoutBox atbTop, pnlTop, splMain, atbRireki, pnlRireki;
    // In pnlTop's client area.
    LayoutBox memClipText, splSide, lstClipMode;
    // In pnlRireki's client area.
    LayoutBox memRireki;
};

// The window's designed client size at a scale.
LayoutBox DesignedClient(int dpi);

// The toolbars, the top pane and splMain keep their heights; the history
// panel takes the rest (never less than nothing). Inside the top pane the
// list keeps its width at the right, splSide left of it, the clipboard view
// the rest. The panels' bevel is one pixel at every scale, as the system
// draws it.
MainLayout LayOutMainWindow(int clientWidth, int clientHeight, int pnlTopHeight, int lstClipModeWidth, int dpi);

// The limits of the two splitter drags: no pane smaller than 30 designed
// pixels, the history panel keeps at least that much, and the list leaves
// room for splSide and the same minimum of the clipboard view.
int SplitterMinimum(int dpi);
int PnlTopMaxHeight(int clientHeight, int dpi);
int LstClipModeMaxWidth(int pnlTopClientWidth, int dpi);

// By how much the 16-pixel pictures are enlarged: a whole factor, so that
// pixel art stays crisp; 1 below 144 dpi.
int PictureScale(int dpi);
