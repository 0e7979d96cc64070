/*
 * Turns a mouse movement into a pane size and that size back into a line position, so the line
 * stops where the clamped pane does.
 */
#include "ui/SplitterMath.h"

#include <algorithm>

int SplitterNewSize(const SplitterDrag& drag, int delta) {
    // 64-bit so that no mouse coordinate can overflow the sum.
    long long size = drag.pane == SplitterPane::Before ? 1LL * drag.startSize + delta
                                                       : 1LL * drag.startSize - delta;
    const long long lo = drag.minSize;
    // std::clamp needs lo <= hi, which a small window's maxSize can break.
    const long long hi = std::max<long long>(drag.maxSize, lo);
    size = std::clamp(size, lo, hi);
    if (drag.autoSnap && size <= lo) return 0;
    return static_cast<int>(size);
}

int SplitterLineOffset(const SplitterDrag& drag, int size) {
    const int growth = size - drag.startSize;
    // After, from 100 to 80: growth is -20, the line moves +20.
    return drag.pane == SplitterPane::Before ? growth : -growth;
}
