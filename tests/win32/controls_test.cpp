// The control wrappers against the real EDIT and LISTBOX: the parent only
// reflects what its controls tell it, and each wrapper raises its own
// callbacks; what escapes one is reported, never thrown through a window
// procedure, and a wrapper gone hears nothing more.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fakes/Fakes.h"
#include "platform/win32/Win32Controls.h"
#include "platform/win32/Win32Window.h"

namespace {

constexpr int kMemoId = 5, kListId = 6, kButtonId = 7;

// A hidden parent whose only knowledge of its controls is the reflection.
class Parent final : public Win32Window<Parent> {
public:
    void Create(IApplication& app) {
        CreateWindowFor(app, 0, L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0);
        memo.Attach(Child(L"EDIT", ES_MULTILINE, kMemoId));
        list.Attach(Child(L"LISTBOX", LBS_NOTIFY, kListId));
        button = Child(L"BUTTON", 0, kButtonId);
        list.Add(u"CF_TEXT");
    }
    Win32Memo memo;
    Win32ListBox list;
    HWND button = nullptr;
    // The notices of these kinds that came to the parent itself (the
    // controls send others of their own accord: focus, updates, selection).
    std::vector<WORD> unreflected;

private:
    friend class Win32Window<Parent>;
    static void DescribeClass(WNDCLASSEXW& wc) { wc.lpszClassName = L"MorunamiTestControlParent"; }
    HWND Child(const wchar_t* cls, DWORD style, int id) {
        return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, Handle(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                               nullptr);
    }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (LRESULT result = 0; Win32Control::Reflect(message, wParam, lParam, result)) return result;
        const WORD code = HIWORD(wParam);
        if (message == WM_COMMAND && lParam && (code == EN_CHANGE || code == LBN_DBLCLK || code == BN_CLICKED))
            unreflected.push_back(code);
        return DefWindowProcW(Handle(), message, wParam, lParam);
    }
};

struct Window {
    FakeApplication app;
    Parent parent;
    Window() { parent.Create(app); }
    ~Window() { DestroyWindow(parent.Handle()); }
    void Type(const wchar_t* text) {
        SendMessageW(parent.memo.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    }
    void Key(HWND control, WPARAM key) { SendMessageW(control, WM_KEYDOWN, key, 0); }
};

TEST(Win32Control, EachWrapperRaisesItsOwnCallbacks) {
    Window w;
    std::vector<std::string> raised;
    w.parent.memo.OnChange = [&] { raised.push_back("change"); };
    w.parent.memo.OnKeyDown = [&](std::uint16_t key, bool ctrl) {
        raised.push_back("key " + std::to_string(key) + (ctrl ? " ctrl" : ""));
    };
    w.parent.list.OnDoubleClick = [&] { raised.push_back("double-click"); };
    w.parent.list.OnEnter = [&] { raised.push_back("enter"); };
    // Nothing comes before the wrappers listen: the parent sees the notice.
    w.Type(L"x");
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(w.parent.unreflected, std::vector<WORD>{EN_CHANGE});
    w.parent.unreflected.clear();

    w.parent.memo.RaiseCallbacks(w.app);
    w.parent.list.RaiseCallbacks(w.app);
    w.Type(L"y");
    w.Key(w.parent.memo.Handle(), 'A');
    w.Key(w.parent.list.Handle(), VK_DOWN);  // no Enter: no callback
    w.Key(w.parent.list.Handle(), VK_RETURN);
    SendMessageW(w.parent.list.Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(raised, (std::vector<std::string>{"change", "key 65", "enter", "double-click"}));
    // The memo got the key after its callback, and the text its change.
    EXPECT_EQ(w.parent.memo.GetText(), u"xy");
    EXPECT_TRUE(w.app.reports.empty());
    EXPECT_TRUE(w.parent.unreflected.empty());
    // A notice no callback takes, and a control with no wrapper, stay the parent's.
    w.parent.list.OnDoubleClick = nullptr;
    SendMessageW(w.parent.list.Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    SendMessageW(w.parent.Handle(), WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(w.parent.button));
    EXPECT_EQ(w.parent.unreflected, (std::vector<WORD>{LBN_DBLCLK, BN_CLICKED}));
    EXPECT_EQ(raised.size(), 4u);
}

// Copy and cut, by key or message, are the memo's callbacks' while set (the
// program writes the clipboard as its own); without them the control's own.
TEST(Win32Control, AMemosCopyAndCutAreItsCallbacksWhileSet) {
    Window w;
    std::vector<std::string> raised;
    w.parent.memo.OnCopy = [&] { raised.push_back("copy"); };
    w.parent.memo.OnCut = [&] { raised.push_back("cut"); };
    w.parent.memo.RaiseCallbacks(w.app);
    w.Type(L"abc");
    w.parent.memo.SetSel(0, 2);
    const DWORD before = GetClipboardSequenceNumber();
    SendMessageW(w.parent.memo.Handle(), WM_COPY, 0, 0);
    SendMessageW(w.parent.memo.Handle(), WM_CUT, 0, 0);
    EXPECT_EQ(raised, (std::vector<std::string>{"copy", "cut"}));
    EXPECT_EQ(GetClipboardSequenceNumber(), before) << "the control wrote the clipboard itself";
    EXPECT_EQ(w.parent.memo.GetText(), u"abc");
    w.parent.memo.OnCopy = nullptr;
    SendMessageW(w.parent.memo.Handle(), WM_COPY, 0, 0);
    EXPECT_NE(GetClipboardSequenceNumber(), before);
    EXPECT_EQ(raised.size(), 2u);
}

TEST(Win32Control, WhatEscapesACallbackIsReportedAndTheControlGoesOn) {
    Window w;
    w.parent.memo.OnChange = [] { throw Exception(u"変更で失敗"); };
    w.parent.memo.OnKeyDown = [](std::uint16_t, bool) { throw Exception(u"キーで失敗"); };
    w.parent.list.OnEnter = [] { throw std::bad_alloc(); };
    w.parent.memo.RaiseCallbacks(w.app);
    w.parent.list.RaiseCallbacks(w.app);
    w.Type(L"z");
    w.Key(w.parent.memo.Handle(), 'B');
    w.Key(w.parent.list.Handle(), VK_RETURN);
    ASSERT_EQ(w.app.reports.size(), 3u);
    EXPECT_EQ(w.app.reports[0], u"変更で失敗.");
    EXPECT_EQ(w.app.reports[1], u"キーで失敗.");
    EXPECT_EQ(w.parent.memo.GetText(), u"z");
}

TEST(Win32Control, AColouredControlAnswersItsParentsColourQuestion) {
    Window w;
    w.parent.memo.RaiseCallbacks(w.app);
    w.parent.list.RaiseCallbacks(w.app);
    constexpr std::int32_t kRed = 0x000000FF;
    w.parent.memo.SetTextColor(kRed);
    const HDC dc = GetDC(w.parent.memo.Handle());
    SetTextColor(dc, RGB(0, 0, 0));
    const auto ask = [&](UINT message, HWND control) {
        return SendMessageW(w.parent.Handle(), message, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(control));
    };
    EXPECT_EQ(ask(WM_CTLCOLOREDIT, w.parent.memo.Handle()), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
    EXPECT_EQ(GetTextColor(dc), RGB(0xFF, 0, 0));
    // The list has no colour of its own: the default answer, its text colour untouched.
    SetTextColor(dc, RGB(0, 0, 0));
    ask(WM_CTLCOLORLISTBOX, w.parent.list.Handle());
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    ReleaseDC(w.parent.memo.Handle(), dc);
}

TEST(Win32Control, AWrapperGoneHearsNothingMore) {
    Window w;
    int changes = 0;
    HWND edit = nullptr;
    {
        Win32Memo memo;
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_MULTILINE, 0, 0, 50, 20, w.parent.Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        memo.Attach(edit);
        memo.OnChange = [&] { ++changes; };
        memo.RaiseCallbacks(w.app);
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"a"));
        EXPECT_EQ(changes, 1);
    }
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"b"));
    SendMessageW(edit, WM_KEYDOWN, 'C', 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(w.parent.unreflected, std::vector<WORD>{EN_CHANGE});
    EXPECT_TRUE(w.app.reports.empty());
}

}  // namespace
