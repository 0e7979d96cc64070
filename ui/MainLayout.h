#pragma once
// Where the main window's controls stand, for a client size, the two pane
// sizes and the dots per inch of the monitor the window is on. The designed
// sizes are for 96 dpi; at any other scale they grow in proportion, so the
// window looks the same on every monitor.

#include "platform/Dpi.h"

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
