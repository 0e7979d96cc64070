// The splitter bar against real windows: a drag resizes once on release,
// Escape and a lost capture cancel, the focus comes back, and the hatched
// line leaves no trace.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "fakes/Fakes.h"
#include "app/win32/Splitter.h"

namespace {

// Drives the splitter bar with messages sent by SendMessageW, so a press, move or release is fully
// handled before the next line checks the outcome. Every test calls Make, which creates the bar
// with callbacks into the fixture: size_ is the size a drag starts from, and applied collects the
// sizes the bar asks for. Mouse points are relative to the bar and may lie left of it, so At packs
// a negative x as a 16-bit value that reads back signed.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(y)); }

// A parent window with an edit box that holds the focus and a bar sized like
// splSide at x = 100 over a format list of 124 pixels.
class SplitterFixture : public ::testing::Test {
protected:
    // One top-level window for all: Wine takes its time over each one it maps.
    static void SetUpTestSuite() {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(parent_);
    }
    static void TearDownTestSuite() { DestroyWindow(parent_); }
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(parent_);
        edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 90, 20, parent_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        SetFocus(edit_);
    }
    void TearDown() override {
        // The callbacks hold this, so the window goes while the fixture's members still exist.
        if (bar.Handle()) DestroyWindow(bar.Handle());
        DestroyWindow(edit_);
    }

    // applySize only records and leaves size_ as it was, so a second drag in one test starts from
    // 124 again.
    void Make(SplitterPane pane, bool snap, int size = 124, int max = 300) {
        size_ = size;
        Splitter::Options o;
        o.axis = SplitterAxis::X;
        o.pane = pane;
        o.autoSnap = snap;
        o.currentSize = [this] { return size_; };
        o.maxSize = [max] { return max; };
        // The size is recorded before the throw, so a failed attempt shows in applied too.
        o.applySize = [this](int s) {
            applied.push_back(s);
            if (throwOnApply) throw Exception(u"適用できません");
        };
        bar.Create(app, parent_, 77, std::move(o));
        MoveWindow(bar.Handle(), 100, 30, 4, 200, TRUE);
        // The tests run no message loop, so the parent's pending paint has to be sent from here.
        UpdateWindow(parent_);
    }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
        return SendMessageW(bar.Handle(), message, wParam, lParam);
    }

    static inline HWND parent_ = nullptr;
    HWND edit_ = nullptr;
    int size_ = 0;
    bool throwOnApply = false;
    FakeApplication app;
    Splitter bar;
    std::vector<int> applied;
};

// The press is at 2 and the release at -48, 50 pixels to the left. The pane lies after the bar and
// grows by that much: 124 + 50 = 174.
TEST_F(SplitterFixture, ResizesOnceOnReleaseAndGivesTheFocusBack) {
    Make(SplitterPane::After, true);
    ASSERT_EQ(GetFocus(), edit_);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(2, 50));
    EXPECT_TRUE(bar.Dragging());
    EXPECT_EQ(GetCapture(), bar.Handle());
    EXPECT_EQ(GetFocus(), bar.Handle());
    // During a drag the bar claims all keys; otherwise a dialog-style message loop could take
    // Escape before the bar saw it.
    EXPECT_EQ(Send(WM_GETDLGCODE, VK_ESCAPE, 0), DLGC_WANTALLKEYS);
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(-20, 50));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(-48, 60));
    EXPECT_TRUE(applied.empty());
    Send(WM_LBUTTONUP, 0, At(-48, 60));
    EXPECT_EQ(applied, std::vector<int>{174});
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), edit_);
    EXPECT_TRUE(app.reports.empty());
}

// Sizes follow from the distance to the press at 2. With the pane after the bar, moving 94 right
// gives 124 - 94 = 30, which snaps to 0, while 93 gives 31 and is applied. Without snap, moving
// 500 either way stops at 30 or at the maximum of 300.
TEST_F(SplitterFixture, SnapsAndClampsOnRelease) {
    struct Case {
        SplitterPane pane;
        bool snap;
        int moveTo;
        std::vector<int> applied;
    } const cases[] = {
        {SplitterPane::After, true, 2 + 94, {0}},       // 30 wide: hidden
        {SplitterPane::After, true, 2 + 93, {31}},
        {SplitterPane::Before, false, 2 - 500, {30}},  // no snap
        {SplitterPane::Before, false, 2 + 500, {300}},
        {SplitterPane::Before, false, 2, {}},           // a click changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveTo);
        applied.clear();
        Make(c.pane, c.snap);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(2, 50));
        Send(WM_MOUSEMOVE, MK_LBUTTON, At(c.moveTo, 50));
        Send(WM_LBUTTONUP, 0, At(c.moveTo, 50));
        EXPECT_EQ(applied, c.applied);
        // The next round creates a window on the same Splitter object, so this one has to go
        // first.
        DestroyWindow(bar.Handle());
    }
}

// Both rounds use one bar, so the second also shows that a cancelled drag leaves it ready for
// another.
TEST_F(SplitterFixture, EscapeAndLostCaptureCancel) {
    Make(SplitterPane::After, true);
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "capture lost");
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(2, 50));
        Send(WM_MOUSEMOVE, MK_LBUTTON, At(-60, 50));
        if (escape)
            Send(WM_KEYDOWN, VK_ESCAPE, 0);
        else
            ReleaseCapture();
        EXPECT_FALSE(bar.Dragging());
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(GetFocus(), edit_);
        // The button is released after the cancel, and this must not apply 124 + 62 = 186.
        Send(WM_LBUTTONUP, 0, At(-60, 50));
        EXPECT_TRUE(applied.empty());
    }
}

// Moving from 2 to -40 shifts the bar's place from x = 100 to 58, and four pixels from there cover
// the sampled 60 and 61. Moving on to -10 puts it at 88, clear of them, so the old pixels must be
// back.
TEST_F(SplitterFixture, TheLineIsErasedWhereItWasDrawn) {
    Make(SplitterPane::After, true);
    // Two pixels of one 50% checker cell: one of them is always inverted.
    HDC dc = GetDC(parent_);
    auto Pixels = [&] { return std::vector<COLORREF>{GetPixel(dc, 60, 100), GetPixel(dc, 61, 100)}; };
    const auto before = Pixels();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(2, 50));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(-40, 50));
    EXPECT_NE(Pixels(), before);
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(-10, 50));
    EXPECT_EQ(Pixels(), before);
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(-40, 50));
    Send(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(Pixels(), before);
    ReleaseDC(parent_, dc);
}

// The release lies 28 pixels right of the press, and a pane before the bar grows with it: 124 + 28
// = 152. The exception must end up in app.reports, with the drag over and the capture released all
// the same.
TEST_F(SplitterFixture, AFailureToApplyIsReportedNotThrownThroughTheSystem) {
    Make(SplitterPane::Before, false);
    throwOnApply = true;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(2, 50));
    Send(WM_LBUTTONUP, 0, At(30, 50));
    EXPECT_EQ(applied, std::vector<int>{152});
    EXPECT_EQ(app.reports, std::vector<std::u16string>{u"適用できません."});
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
