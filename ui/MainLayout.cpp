/*
 * Computes the window's boxes from sizes alone, touching no control. The rows stack downwards
 * through a running y, then the boxes inside the two panels are placed from their own panel's
 * corner. The two maximum functions subtract the same scaled parts, so drag limits and layout must
 * change together.
 */
#include "ui/MainLayout.h"

#include <algorithm>

#include "ui/SplitterMath.h"

namespace {

// Designed sizes at 96 dots per inch.
constexpr int kClientWidth = 469;
constexpr int kClientHeight = 522;
constexpr int kToolbarHeight = 26;
constexpr int kSplMainHeight = 8;
constexpr int kSplSideWidth = 4;
constexpr int kBevel = 1;

}  // namespace

LayoutBox DesignedClient(int dpi) {
    return {0, 0, ScaleToDpi(kClientWidth, dpi), ScaleToDpi(kClientHeight, dpi)};
}

MainLayout LayOutMainWindow(int width, int height, int pnlTopHeight, int lstClipModeWidth, int dpi) {
    const int toolbar = ScaleToDpi(kToolbarHeight, dpi), splMain = ScaleToDpi(kSplMainHeight, dpi);
    MainLayout l;
    int y = 0;
    l.atbTop = {0, y, width, toolbar};
    y += toolbar;
    l.pnlTop = {0, y, width, pnlTopHeight};
    y += pnlTopHeight;
    l.splMain = {0, y, width, splMain};
    y += splMain;
    l.atbRireki = {0, y, width, toolbar};
    y += toolbar;
    l.pnlRireki = {0, y, width, std::max(0, height - y)};

    const int innerWidth = std::max(0, width - 2 * kBevel);
    const int innerTop = std::max(0, pnlTopHeight - 2 * kBevel);
    // Placed from the right edge: at 96 dpi, width 469 and a list of 100 give innerWidth 467,
    // listLeft 368, splLeft 364 and a clipboard view 363 wide. A list too wide stops at the left
    // bevel.
    const int listLeft = std::max(kBevel, kBevel + innerWidth - lstClipModeWidth);
    l.lstClipMode = {listLeft, kBevel, lstClipModeWidth, innerTop};
    const int splSide = ScaleToDpi(kSplSideWidth, dpi);
    const int splLeft = std::max(kBevel, listLeft - splSide);
    l.splSide = {splLeft, kBevel, splSide, innerTop};
    l.memClipText = {kBevel, kBevel, std::max(0, splLeft - kBevel), innerTop};
    l.memRireki = {kBevel, kBevel, innerWidth, std::max(0, l.pnlRireki.height - 2 * kBevel)};
    return l;
}

int SplitterMinimum(int dpi) { return ScaleToDpi(kSplitterMinSize, dpi); }

// At 96 dpi a client height of 522 gives 522 - 30 - 52 - 8 = 432, which leaves pnlRireki exactly
// 30. A small window can make this negative.
int PnlTopMaxHeight(int clientHeight, int dpi) {
    return clientHeight - SplitterMinimum(dpi) - 2 * ScaleToDpi(kToolbarHeight, dpi) -
           ScaleToDpi(kSplMainHeight, dpi);
}

int LstClipModeMaxWidth(int pnlTopClientWidth, int dpi) {
    return pnlTopClientWidth - ScaleToDpi(kSplSideWidth, dpi) - SplitterMinimum(dpi);
}
