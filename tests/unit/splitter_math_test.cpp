/*
 * Checks the arithmetic of a splitter drag as plain numbers, without a window. Each table case
 * passes a drag and a delta to SplitterNewSize, then passes the returned size to
 * SplitterLineOffset, so the pane's size and the line's movement are tested as a pair. The last
 * test takes the delta to both ends of int.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ui/SplitterMath.h"

namespace {

// splMain over pnlTop in a window of the designed size: 522 - 30 - 26 - 8 - 26.
constexpr SplitterDrag kMain{159, 432, SplitterPane::Before, false};
// splSide over LstClipMode in the designed pnlTop: 469 - 34.
constexpr SplitterDrag kSide{124, 435, SplitterPane::After, true};
// The same pane starting at size 0, which is also what a snap returns, so the drag has to bring it
// back.
constexpr SplitterDrag kSideHidden{0, 435, SplitterPane::After, true};

// lineOffset is signed like delta. For a Before pane it is size minus the starting size, for an
// After pane the reverse: kSide shrinking from 124 to 74 moves the line by 50.
struct Case {
    const char* name;
    SplitterDrag drag;
    int delta;
    int size;
    int lineOffset;
};

TEST(SplitterMath, SizeAndLineForAMove) {
    const Case cases[] = {
        {"main: no move", kMain, 0, 159, 0},
        {"main: down grows", kMain, 50, 209, 50},
        {"main: up shrinks", kMain, -100, 59, -100},
        {"main: exactly the maximum", kMain, 273, 432, 273},
        {"main: clamped at the maximum", kMain, 1000, 432, 273},
        {"main: exactly the minimum, no snap", kMain, -129, 30, -129},
        {"main: clamped at the minimum, no snap", kMain, -150, 30, -129},
        {"side: left grows", kSide, -50, 174, -50},
        {"side: right shrinks", kSide, 50, 74, 50},
        {"side: 31 stays", kSide, 93, 31, 93},
        {"side: 30 snaps to hidden", kSide, 94, 0, 124},
        {"side: below 30 snaps to hidden", kSide, 110, 0, 124},
        {"side: far right snaps to hidden", kSide, 10000, 0, 124},
        {"side: clamped at the maximum", kSide, -1000, 435, -311},
        {"side hidden: a drag left brings it back", kSideHidden, -50, 50, -50},
        {"side hidden: 31 brings it back", kSideHidden, -31, 31, -31},
        {"side hidden: too short a drag keeps it hidden", kSideHidden, -20, 0, 0},
        {"side hidden: a drag right keeps it hidden", kSideHidden, 10, 0, 0},
        {"side hidden: up to the maximum", kSideHidden, -600, 435, -435},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset below follows from this clamped size, not from delta: 1000 on kMain stops at
        // 432, so the line moves 432 - 159 = 273.
        const int size = SplitterNewSize(c.drag, c.delta);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(SplitterLineOffset(c.drag, size), c.lineOffset);
    }
}

TEST(SplitterMath, MinimumWinsWhenTheWindowIsTooSmall) {
    // A window so small that the maximum lies below the minimum (or below 0).
    const Case cases[] = {
        {"no snap, down", {30, 10, SplitterPane::Before, false}, 5, 30, 0},
        {"no snap, up", {30, 10, SplitterPane::Before, false}, -5, 30, 0},
        {"no snap, negative maximum", {40, -20, SplitterPane::Before, false}, 0, 30, -10},
        {"snap hides", {124, 16, SplitterPane::After, true}, -40, 0, 124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int size = SplitterNewSize(c.drag, c.delta);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(SplitterLineOffset(c.drag, size), c.lineOffset);
    }
}

TEST(SplitterMath, ExtremeMovesStayInRange) {
    // A plain int sum would overflow here: 159 + INT_MAX and 124 - INT_MIN both lie past INT_MAX.
    for (int delta : {INT_MAX, INT_MIN}) {
        SCOPED_TRACE(std::to_string(delta));
        for (const SplitterDrag& d : {kMain, kSide, kSideHidden}) {
            const int size = SplitterNewSize(d, delta);
            // This accepts 0 even for kMain, which does not snap; the exact values after the loop
            // settle which end is reached.
            EXPECT_TRUE(size == 0 || (size >= kSplitterMinSize && size <= d.maxSize)) << size;
        }
    }
    EXPECT_EQ(SplitterNewSize(kMain, INT_MAX), 432);
    EXPECT_EQ(SplitterNewSize(kMain, INT_MIN), 30);
    EXPECT_EQ(SplitterNewSize(kSide, INT_MAX), 0);
    EXPECT_EQ(SplitterNewSize(kSide, INT_MIN), 435);
}

}  // namespace
