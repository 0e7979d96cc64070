// Dialog templates built in memory, as the real dialog manager reads them:
// every control with its class, text, id and styles, in order, whatever the
// lengths of the strings before it (the items start on DWORD boundaries).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/Win32DialogTemplate.h"
#include "platform/win32/Win32Util.h"

namespace {

// Builds a template in memory, once for each of two font faces, lets the real dialog manager
// create a window from it, and compares that window with the description. The frame, title and
// font are checked first, then the child windows are walked side by side with the item list, so an
// item read from a wrong offset shows up as a mismatch at its own id. Quiet answers FALSE to each
// message, which leaves all handling to the dialog manager.
INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::u16string TextOf(HWND window) {
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return U(buffer);
}

std::u16string ClassOf(HWND window) {
    wchar_t buffer[64] = {};
    GetClassNameW(window, buffer, 64);
    return U(buffer);
}

TEST(DialogTemplate, TheDialogManagerCreatesEveryControlAsDescribed) {
    // Classes and texts of odd and even lengths, so that every item is
    // preceded by each kind of padding; an empty text; a long one.
    const std::vector<DialogItem> items = {
        {L"BUTTON", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 101, 5, 6, 50, 14},
        {L"EDIT", u"", WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 102, 5, 24, 80, 12},
        {L"STATIC", u"テキスト履歴", SS_LEFT | SS_NOPREFIX, 0, 103},
        {L"BUTTON", u"キャンセル", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_NOTIFY, 0, 104},
        {L"LISTBOX", std::u16string(200, u'x'), WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, WS_EX_CLIENTEDGE, 105},
        {L"EDIT", u"abc", WS_TABSTOP, 0, 106},
    };
    // With their terminators the names take 7 and 6 characters, 14 and 12 bytes, so in exactly one
    // of the two runs the first item needs padding.
    for (const wchar_t* face : {L"Tahoma", L"Arial"}) {
        SCOPED_TRACE(testing::Message() << "face length " << wcslen(face));
        DialogTemplate layout(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_TOOLWINDOW, nullptr,
                              u"アプリケーション設定", 12, U(face));
        for (const DialogItem& item : items) layout.Add(item);
        HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), nullptr, &Quiet, 0);
        ASSERT_NE(dialog, nullptr) << GetLastError();

        EXPECT_EQ(ClassOf(dialog), u"#32770");
        EXPECT_EQ(TextOf(dialog), u"アプリケーション設定");
        EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        // The constructor is not given this style: DS_MODALFRAME brings it.
        EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(std::wstring(font.lfFaceName), face);
        HDC screen = GetDC(nullptr);
        // 12 points at 96 DPI give MulDiv(12, 96, 72) = 16, so -16; the minus sign asks for a
        // character height, not a cell height.
        EXPECT_EQ(font.lfHeight, -MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 72));
        ReleaseDC(nullptr, screen);

        HWND child = GetWindow(dialog, GW_CHILD);
        for (const DialogItem& item : items) {
            SCOPED_TRACE(item.id);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(GetDlgCtrlID(child), item.id);
            // Case is ignored because the system reports its own spelling, such as "Button" for
            // BUTTON.
            EXPECT_EQ(CompareStringOrdinal(W(ClassOf(child)), -1, item.windowClass, -1, TRUE), CSTR_EQUAL);
            EXPECT_EQ(TextOf(child), item.text);
            const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
            // The system may add styles of its own, so just the requested bits are compared.
            EXPECT_EQ(style & item.style, item.style);
            EXPECT_TRUE(style & WS_CHILD);
            // The masked check above cannot notice a WS_VISIBLE nobody asked for; this one
            // compares both ways.
            EXPECT_EQ(static_cast<bool>(style & WS_VISIBLE), static_cast<bool>(item.style & WS_VISIBLE));
            const auto exStyle = static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE));
            EXPECT_EQ(exStyle & item.exStyle, item.exStyle);
            // Items are described in dialog units, which MapDialogRect turns into pixels by the
            // dialog's font.
            RECT box{item.x, item.y, item.x + item.cx, item.y + item.cy}, placed{};
            MapDialogRect(dialog, &box);
            GetWindowRect(child, &placed);
            // Treats the rectangle as two corner points, to bring screen coordinates into the
            // dialog's client area.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
            EXPECT_EQ(placed.left, box.left);
            EXPECT_EQ(placed.top, box.top);
            EXPECT_EQ(placed.right - placed.left, box.right - box.left);
            EXPECT_EQ(placed.bottom - placed.top, box.bottom - box.top);
            child = GetWindow(child, GW_HWNDNEXT);
        }
        EXPECT_EQ(child, nullptr);  // nothing read past the last item
        DestroyWindow(dialog);
    }
}

}  // namespace
