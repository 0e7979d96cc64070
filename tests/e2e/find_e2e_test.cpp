// Find in the history of the real program: Ctrl+F opens the system's Find
// dialog, driven from here; F3 and Shift+F3 search again without it.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/AppFixture.h"
#include "tests/e2e/HistoryMemo.h"
#include "tests/e2e/WindowDriver.h"

namespace {

using namespace windriver;
using Sel = std::pair<DWORD, DWORD>;

class FindE2E : public MorunamiE2E {
protected:
    void SetUp() override {
        MorunamiE2E::SetUp();
        ASSERT_TRUE(BringToFront(app->Main()));
    }
    // Clicks into the history, then sets its text and selection.
    void HistoryWith(const std::wstring& text, Sel selection, int clickOffset = 0) {
        ASSERT_TRUE(BringToFront(app->Main()));
        ASSERT_TRUE(ClickToFocus(HistoryMemo(*app), clickOffset));
        app->SetText(kIdMemRireki, text);
        SelectInHistory(*app, selection.first, selection.second);
    }
    // Keys to the main window (the history has the focus).
    void Keys(const std::vector<WORD>& keys) {
        ASSERT_TRUE(BringToFront(app->Main()));
        Chord(keys);
        app->Sync();
    }
    // The Find dialog: owned by the main window, with the search text box.
    HWND FindDialog() const {
        HWND w = FindWindowOf(app->ProcessId(), L"#32770", app->Main());
        return w && GetDlgItem(w, edt1) ? w : nullptr;
    }
    HWND WaitForFindDialog() {
        HWND dialog = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (dialog = FindDialog()) != nullptr; })) << "no Find dialog";
        return dialog;
    }
    bool Checked(HWND dialog, int id) const {
        return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // Sets the search text and presses "find next" (posted: a message box may
    // come up inside it).
    static void FindNext(HWND dialog, const std::wstring& text) {
        SendMessageW(GetDlgItem(dialog, edt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    }
    bool SelectionIs(Sel expected) const {
        return WaitFor([&] { return HistorySelection(*app) == expected; });
    }
    // Waits for the "not found" box, checks its words and closes it.
    void ExpectNotFound(const std::wstring& text) {
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = app->FindMessageBox()) != nullptr; })) << "no message box";
        EXPECT_EQ(MorunamiProcess::MessageBoxText(box), L"\u300C" + text + L"\u300D\u304C\u898B\u3064\u304B\u308A\u307E\u305B\u3093");
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] { return app->FindMessageBox() == nullptr; }));
    }
};

const std::wstring kHistory = L"alpha\r\nneedle one\r\nbeta needle\r\nNEEDLE\r\nomega";
// The matches of "needle" without case: 7, 24, 32.

// Ctrl+F takes the selected word; Enter in the dialog finds on; Escape closes
// the dialog and the history has the focus for F3 and Shift+F3.
TEST_F(FindE2E, CtrlFEnterEscapeThenF3AndShiftF3WalkTheMatches) {
    HistoryWith(kHistory, {7, 13});
    Keys({VK_CONTROL, 'F'});
    HWND dialog = WaitForFindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(GetDlgItem(dialog, edt1)), L"needle");
    // Whole-word matching is not offered; down and any case to begin with.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, chx1)));
    EXPECT_FALSE(Checked(dialog, chx2));
    EXPECT_TRUE(Checked(dialog, rad2));

    ASSERT_TRUE(BringToFront(dialog));
    Chord({VK_RETURN});
    EXPECT_TRUE(SelectionIs({24, 30}));
    Chord({VK_RETURN});
    EXPECT_TRUE(SelectionIs({32, 38}));
    Chord({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return FindDialog() == nullptr; })) << "Escape left the dialog open";
    EXPECT_TRUE(WaitFor([&] { return FocusOf(app->Main()) == HistoryMemo(*app); }));

    const std::vector<std::pair<std::vector<WORD>, Sel>> steps = {
        {{VK_F3}, {7, 13}},  // wraps around
        {{VK_F3}, {24, 30}},
        {{VK_SHIFT, VK_F3}, {7, 13}},
        {{VK_SHIFT, VK_F3}, {32, 38}},  // wraps around
    };
    for (const auto& [keys, expected] : steps) {
        Keys(keys);
        EXPECT_TRUE(SelectionIs(expected)) << "after " << keys.size() << " keys at " << expected.first;
    }
    EXPECT_EQ(app->FindMessageBox(), nullptr);
    EXPECT_EQ(FindDialog(), nullptr);
    EXPECT_EQ(History(), kHistory);
}

// A search that finds nothing says so, from the dialog and from F3, and
// leaves the selection and the history alone.
TEST_F(FindE2E, NoMatchShowsTheNotFoundBoxAndKeepsTheSelection) {
    HistoryWith(kHistory, {2, 4});
    Keys({VK_F3});  // no search yet: the dialog, as Ctrl+F opens it
    HWND dialog = WaitForFindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(GetDlgItem(dialog, edt1)), L"ph");

    FindNext(dialog, L"\u4F1A\u8B70");
    ExpectNotFound(L"\u4F1A\u8B70");
    EXPECT_EQ(HistorySelection(*app), Sel(2, 4));
    ASSERT_NE(FindDialog(), nullptr) << "the dialog stays open";

    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([&] { return FindDialog() == nullptr; }));
    Keys({VK_F3});
    ExpectNotFound(L"\u4F1A\u8B70");
    EXPECT_EQ(HistorySelection(*app), Sel(2, 4));
    EXPECT_EQ(History(), kHistory);
    EXPECT_TRUE(Responsive());
}

// With the dialog open the history still takes typing; the
// dialog's options (match case, up) decide its next search.
TEST_F(FindE2E, TheHistoryTakesTypingWhileTheDialogIsOpen) {
    HistoryWith(kHistory, {0, 0});
    Keys({VK_CONTROL, 'F'});
    HWND dialog = WaitForFindDialog();
    ASSERT_NE(dialog, nullptr);

    HistoryWith(kHistory, {0, 0}, 40);  // back into the history by a click
    Keys({'X', VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return History() == L"x\r\n" + kHistory; })) << Utf8(History());
    EXPECT_NE(FindDialog(), nullptr);
    app->SetText(kIdMemRireki, kHistory);

    // Match case, upwards, from the end.
    SelectInHistory(*app, static_cast<DWORD>(kHistory.size()), static_cast<DWORD>(kHistory.size()));
    PostMessageW(GetDlgItem(dialog, chx2), BM_CLICK, 0, 0);
    PostMessageW(GetDlgItem(dialog, rad1), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Checked(dialog, chx2) && Checked(dialog, rad1); }));
    FindNext(dialog, L"needle");
    EXPECT_TRUE(SelectionIs({24, 30}));
    FindNext(dialog, L"needle");
    EXPECT_TRUE(SelectionIs({7, 13}));
    EXPECT_EQ(History(), kHistory);
}

}  // namespace
