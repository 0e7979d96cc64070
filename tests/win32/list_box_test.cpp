// The format list's box against the real control: a fill with the redraw off
// draws once, and leaves the list as a fill line by line does.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Win32Controls.h"

namespace {

struct VisibleList {
    HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND list = CreateWindowExW(0, L"LISTBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0,
                                200, 200, frame, nullptr, nullptr, nullptr);
    ~VisibleList() { DestroyWindow(frame); }
    bool NeedsPainting() const {
        RECT r;
        return GetUpdateRect(list, &r, FALSE) != FALSE;
    }
    LRESULT Send(UINT message) const { return SendMessageW(list, message, 0, 0); }
    // Until the display has shown the new window and it is all drawn: the
    // display's own requests to draw come in their own time.
    bool Drawn() const {
        const DWORD deadline = GetTickCount() + 5000;
        int quiet = 0;
        while (quiet < 5 && GetTickCount() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            UpdateWindow(frame);
            quiet = NeedsPainting() ? 0 : quiet + 1;
        }
        return quiet >= 5;
    }
};

TEST(Win32ListBox, AFillWithTheRedrawOffIsDrawnOnceAtItsEnd) {
    for (int lines : {3, 500}) {
        SCOPED_TRACE(lines);
        VisibleList v;
        ASSERT_NE(v.list, nullptr);
        Win32ListBox box;
        box.Attach(v.list);
        box.Add(u"stale");
        box.Clear();  // which asks to be drawn whatever the redraw, under Wine
        ASSERT_TRUE(v.Drawn());
        {
            ListBoxUpdate outer(box);
            {
                ListBoxUpdate inner(box);  // a nested pair only counts
                for (int i = 0; i < lines; ++i)
                    box.Add(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
            }
            EXPECT_FALSE(v.NeedsPainting());  // nothing drawn meanwhile
        }
        RECT dirty{}, client{};
        EXPECT_TRUE(GetUpdateRect(v.list, &dirty, FALSE));
        GetClientRect(v.list, &client);
        EXPECT_TRUE(EqualRect(&dirty, &client)) << "the whole list is drawn anew";
        UpdateWindow(v.frame);
        EXPECT_EQ(v.Send(LB_GETCOUNT), lines);
        // As a fill line by line leaves it: at the top, nothing selected.
        EXPECT_EQ(v.Send(LB_GETTOPINDEX), 0);
        EXPECT_EQ(v.Send(LB_GETCURSEL), LB_ERR);
        if (lines > 10) {  // the scroll bar knows of every line
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE;
            ASSERT_TRUE(GetScrollInfo(v.list, SB_VERT, &info));
            EXPECT_GE(info.nMax, lines - 1);
            EXPECT_LT(static_cast<int>(info.nPage), lines);
        }
        // The redraw is on again: a line added in view asks for painting.
        SendMessageW(v.list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"first"));
        EXPECT_TRUE(v.NeedsPainting());
    }
}

}  // namespace
