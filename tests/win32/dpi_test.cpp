// The scale a window is drawn at, where the system can tell it and where it
// cannot.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/Win32Dpi.h"

namespace {

HWND const kWindow = reinterpret_cast<HWND>(0x1234);

UINT WINAPI Answers120(HWND window) { return window == kWindow ? 120 : 0; }
UINT WINAPI Unknown(HWND) { return 0; }

// Windows 8.1 and early 10 have no GetDpiForWindow: after WM_DPICHANGED put
// the window on a monitor of another scale, moving it (as the stored place
// does) keeps that scale instead of falling back to the system's.
TEST(WindowScale, WithoutTheLookupTheLastChangeStands) {
    for (WindowScale::Lookup lookup : {WindowScale::Lookup(nullptr), &Unknown}) {
        SCOPED_TRACE(lookup ? "the lookup knows nothing" : "no lookup");
        WindowScale scale(lookup);
        EXPECT_EQ(scale.Of(kWindow), SystemDpi());  // nothing heard yet
        const int other = SystemDpi() == 144 ? 192 : 144;
        scale.Changed(other);
        EXPECT_EQ(scale.Of(kWindow), other);
        EXPECT_EQ(scale.Of(kWindow), other);  // asking again changes nothing
        scale.Changed(0);                     // no scale at all is no news
        EXPECT_EQ(scale.Of(kWindow), other);
        scale.Changed(SystemDpi());  // back on a monitor of the system's scale
        EXPECT_EQ(scale.Of(kWindow), SystemDpi());
    }
}

TEST(WindowScale, TheSystemsAnswerComesFirst) {
    WindowScale scale(&Answers120);
    scale.Changed(192);
    EXPECT_EQ(scale.Of(kWindow), 120);
    EXPECT_EQ(scale.Of(nullptr), 192);  // no window to ask about
    // The real lookup, where the system has one, for a real window.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowScale().Of(window), WindowDpi(window));
    EXPECT_GT(WindowDpi(window), 0);
    DestroyWindow(window);
}

}  // namespace
