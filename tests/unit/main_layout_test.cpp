#include <gtest/gtest.h>

#include <ostream>

#include "ui/MainLayout.h"

std::ostream& operator<<(std::ostream& out, const LayoutBox& b) {
    return out << "{" << b.x << ", " << b.y << ", " << b.width << " x " << b.height << "}";
}

namespace {

struct LayoutCase {
    int dpi;
    int width, height, pnlTop, list;
    MainLayout expected;
};

// The designed window at 100 %, 150 % and 200 %, each at its own designed
// client size and pane sizes, and a few windows the user resized.
const LayoutCase kLayouts[] = {
    {96, 469, 522, 159, 124,
     {{0, 0, 469, 26}, {0, 26, 469, 159}, {0, 185, 469, 8}, {0, 193, 469, 26}, {0, 219, 469, 303},
      {1, 1, 339, 157}, {340, 1, 4, 157}, {344, 1, 124, 157},
      {1, 1, 467, 301}}},
    {144, 704, 783, 239, 186,
     {{0, 0, 704, 39}, {0, 39, 704, 239}, {0, 278, 704, 12}, {0, 290, 704, 39}, {0, 329, 704, 454},
      {1, 1, 510, 237}, {511, 1, 6, 237}, {517, 1, 186, 237},
      {1, 1, 702, 452}}},
    {192, 938, 1044, 318, 248,
     {{0, 0, 938, 52}, {0, 52, 938, 318}, {0, 370, 938, 16}, {0, 386, 938, 52}, {0, 438, 938, 606},
      {1, 1, 680, 316}, {681, 1, 8, 316}, {689, 1, 248, 316},
      {1, 1, 936, 604}}},
    // The list hidden: splSide stands at the right edge, the view takes the rest.
    {192, 938, 1044, 318, 0,
     {{0, 0, 938, 52}, {0, 52, 938, 318}, {0, 370, 938, 16}, {0, 386, 938, 52}, {0, 438, 938, 606},
      {1, 1, 928, 316}, {929, 1, 8, 316}, {937, 1, 0, 316},
      {1, 1, 936, 604}}},
    // Too small for the rows: the history panel shrinks to nothing, no size
    // goes below 0.
    {192, 250, 200, 318, 248,
     {{0, 0, 250, 52}, {0, 52, 250, 318}, {0, 370, 250, 16}, {0, 386, 250, 52}, {0, 438, 250, 0},
      {1, 1, 0, 316}, {1, 1, 8, 316}, {1, 1, 248, 316},
      {1, 1, 248, 0}}},
    {144, 0, 0, 0, 0,
     {{0, 0, 0, 39}, {0, 39, 0, 0}, {0, 39, 0, 12}, {0, 51, 0, 39}, {0, 90, 0, 0},
      {1, 1, 0, 0}, {1, 1, 6, 0}, {1, 1, 0, 0},
      {1, 1, 0, 0}}},
};

TEST(MainLayout, ControlsStandInTheirPlacesAtEachScale) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.width << "x" << c.height << ", pane "
                                        << c.pnlTop << ", list " << c.list);
        const MainLayout l = LayOutMainWindow(c.width, c.height, c.pnlTop, c.list, c.dpi);
        const MainLayout& e = c.expected;
        EXPECT_EQ(l.atbTop, e.atbTop);
        EXPECT_EQ(l.pnlTop, e.pnlTop);
        EXPECT_EQ(l.splMain, e.splMain);
        EXPECT_EQ(l.atbRireki, e.atbRireki);
        EXPECT_EQ(l.pnlRireki, e.pnlRireki);
        EXPECT_EQ(l.memClipText, e.memClipText);
        EXPECT_EQ(l.splSide, e.splSide);
        EXPECT_EQ(l.lstClipMode, e.lstClipMode);
        EXPECT_EQ(l.memRireki, e.memRireki);
    }
}

TEST(MainLayout, RowsAndTopPaneTileTheWindowAtAnyScale) {
    for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {
        SCOPED_TRACE(dpi);
        const LayoutBox client = DesignedClient(dpi);
        const int pane = ScaleToDpi(159, dpi), list = ScaleToDpi(124, dpi);
        const MainLayout l = LayOutMainWindow(client.width, client.height, pane, list, dpi);
        // Rows from top to bottom without gap or overlap, down to the bottom edge.
        int y = 0;
        for (const LayoutBox& row : {l.atbTop, l.pnlTop, l.splMain, l.atbRireki, l.pnlRireki}) {
            EXPECT_EQ(row.y, y);
            EXPECT_EQ(row.width, client.width);
            y += row.height;
        }
        EXPECT_EQ(y, client.height);
        // Across the top pane within its bevel: view, bar, list.
        EXPECT_EQ(l.memClipText.x + l.memClipText.width, l.splSide.x);
        EXPECT_EQ(l.splSide.x + l.splSide.width, l.lstClipMode.x);
        EXPECT_EQ(l.lstClipMode.x + l.lstClipMode.width, client.width - 1);
        // Sized in proportion: the designed rows grow with the scale.
        EXPECT_EQ(l.atbTop.height, ScaleToDpi(26, dpi));
        EXPECT_EQ(l.splMain.height, ScaleToDpi(8, dpi));
        EXPECT_EQ(l.splSide.width, ScaleToDpi(4, dpi));
    }
}

TEST(MainLayout, SplitterLimitsScaleWithTheWindow) {
    const struct {
        int dpi, client, pnlTopMax, panelWidth, listMax, minimum;
    } cases[] = {
        // 522 - 30 - 26 - 8 - 26; 469 - 4 - 30.
        {96, 522, 432, 469, 435, 30},
        {144, 783, 648, 704, 653, 45},
        {192, 1044, 864, 938, 870, 60},
        // A window too small for the minimum gives a maximum below it; the
        // drag then keeps the minimum.
        {192, 200, 20, 50, -18, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(PnlTopMaxHeight(c.client, c.dpi), c.pnlTopMax);
        EXPECT_EQ(LstClipModeMaxWidth(c.panelWidth, c.dpi), c.listMax);
        EXPECT_EQ(SplitterMinimum(c.dpi), c.minimum);
    }
}

TEST(MainLayout, LengthsScaleRoundedHalfAwayFromZero) {
    const struct {
        int designed, dpi, pixels;
    } cases[] = {
        {159, 96, 159}, {159, 144, 239}, {159, 192, 318}, {469, 144, 704}, {4, 120, 5},
        {30, 168, 53},  {-11, 192, -22}, {-11, 144, -17}, {0, 192, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.designed << " at " << c.dpi);
        EXPECT_EQ(ScaleToDpi(c.designed, c.dpi), c.pixels);
    }
}

TEST(MainLayout, ALengthMovedBetweenScalesComesBackUnchanged) {
    // A size the user dragged at 150 %: shown at 100 % and 200 %, and exactly
    // the dragged pixels again back at 150 %, however often the window moves.
    const DpiLength dragged{241, 144};
    EXPECT_EQ(dragged.At(96), 161);   // 160.67
    EXPECT_EQ(dragged.At(192), 321);  // 321.33
    EXPECT_EQ(dragged.At(144), 241);
    // What rescaling the pixels at every move would give instead: drift.
    int naive = 241;
    for (int i = 0; i < 3; ++i) {
        naive = DpiLength{naive, 144}.At(96);
        naive = DpiLength{naive, 96}.At(144);
    }
    EXPECT_NE(naive, 241) << "the example no longer shows the rounding it guards against";
    // A size taken from a settings file written at 96 dpi.
    const DpiLength stored{159, 96};
    EXPECT_EQ(stored.At(144), 239);
    EXPECT_EQ(stored.At(192), 318);
    EXPECT_EQ(stored.At(96), 159);
}

TEST(MainLayout, PicturesGrowByWholeFactors) {
    const struct {
        int dpi, factor;
    } cases[] = {{72, 1}, {96, 1}, {120, 1}, {143, 1}, {144, 2}, {192, 2}, {239, 2}, {240, 3}, {288, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(PictureScale(c.dpi), c.factor);
    }
}

}  // namespace
