#pragma once
#include <windows.h>

#include <functional>
#include <optional>

#include "platform/Application.h"
#include "platform/win32/Win32Window.h"
#include "ui/SplitterMath.h"

// The axis along which a splitter is dragged.
enum class SplitterAxis {
    X,  // a vertical bar, dragged sideways (horizontal-split cursor)
    Y,  // a horizontal bar, dragged up and down (vertical-split cursor)
};

// A splitter bar: a child window that resizes a neighbouring pane by a drag
// with the left button. While the mouse moves a hatched line shows where the
// edge will go; the pane is resized once, on release. Escape or a lost
// capture cancels the drag.
class Splitter final : public Win32Window<Splitter> {
public:
    static constexpr const wchar_t* kClassName = L"TSplitter";

    struct Options {
        SplitterAxis axis = SplitterAxis::X;
        SplitterPane pane = SplitterPane::Before;
        bool autoSnap = false;  // a size of the minimum or less hides the pane
        bool beveled = false;   // raised bevel instead of a plain face
        std::function<int()> currentSize;              // the pane's size now
        std::function<int()> maxSize;                  // asked once when a drag starts
        std::function<void(int newSize)> applySize;    // on release, when the size changed
        std::function<int()> minSize;                  // asked with maxSize; empty: kSplitterMinSize
    };

    // Registers the window class on first use and creates the bar as a
    // visible child of parent, of size 0: the owner places it.
    void Create(IApplication& app, HWND parent, int id, Options options);
    bool Dragging() const { return drag_.has_value(); }
    // The size a drag that ends where it started would give a pane of this
    // size: within the limits, snapped as a drag snaps.
    int ClampedSize(int size) const;

private:
    struct Drag {
        SplitterDrag math;
        int downPos;     // along the axis, in the bar's client coordinates
        RECT bar;        // the bar in the parent's client coordinates
        int lineOffset;  // where the line is drawn now
        HWND oldFocus;
    };

    friend class Win32Window<Splitter>;
    static void DescribeClass(WNDCLASSEXW& wc);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnNcDestroy() { drag_.reset(); }
    void Paint();
    int AxisPos(LPARAM lParam) const;
    void BeginDrag(int pos);
    void MoveDrag(int pos);
    void EndDrag(std::optional<int> releasePos);
    void InvertLine(const RECT& bar, int offset) const;

    Options options_;
    std::optional<Drag> drag_;
};
