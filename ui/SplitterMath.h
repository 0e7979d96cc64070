#pragma once
// The arithmetic of one splitter drag, apart from any window: which size the
// pane takes for a mouse movement, and where the drag line then stands.

// Which side of the splitter the sized pane lies on, along the drag axis.
enum class SplitterPane {
    Before,  // left of or above the splitter: moving right/down grows it
    After,   // right of or below the splitter: moving right/down shrinks it
};

// The smallest pane a splitter leaves, in pixels at 96 dpi.
inline constexpr int kSplitterMinSize = 30;

struct SplitterDrag {
    int startSize = 0;  // the pane's size when the button went down
    int maxSize = 0;    // taken from the window when the button went down
    SplitterPane pane = SplitterPane::Before;
    bool autoSnap = false;  // a size at or below the minimum hides the pane (0)
    int minSize = kSplitterMinSize;
};

// The pane's size after the mouse moved by delta pixels (right/down positive)
// since the button went down. Clamped to [minSize, maxSize]; when maxSize is
// below minSize the minimum wins. With autoSnap a clamped size of minSize or
// less becomes 0.
int SplitterNewSize(const SplitterDrag& drag, int delta);

// How far (right/down positive) the splitter, and so the drag line, stands
// from its place at drag start once the pane has the given size.
int SplitterLineOffset(const SplitterDrag& drag, int size);
