// The history's own context menu in the real program, opened and chosen from
// as a user does: the right button or Shift+F10, then the keyboard (under
// Wine another process cannot read a menu's items, so items are reached by
// their access keys or by their places, which the menu's own table gives).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/AppFixture.h"
#include "tests/e2e/HistoryMemo.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/HistoryMenu.h"
#include "ui/UFrmMain.h"

namespace {

using windriver::Chord;
using windriver::Utf8;

// The places of a command's item, menu by menu: how many items (separators
// not counted) stand before it; empty when the menu does not hold it.
bool PathTo(const std::vector<MenuItem>& items, int command, std::vector<int>& path) {
    int place = 0;
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Separator) continue;
        path.push_back(place++);
        if (item.kind == MenuItem::Kind::Command ? item.command == command : PathTo(item.items, command, path))
            return true;
        path.pop_back();
    }
    return false;
}

std::vector<int> PathTo(int command) {
    std::vector<int> path;
    PathTo(HistoryMenuItems({}), command, path);
    return path;
}

// The visible popup menus of a process: a submenu is one of its own.
int VisibleMenus(DWORD processId) { return static_cast<int>(windriver::WindowsOf(processId, L"#32768").size()); }

struct MenuCase {
    int command;
    std::wstring before;
    std::wstring after;
};

class HistoryMenuE2E : public MorunamiE2E {
protected:
    HWND Memo() const { return HistoryMemo(*app); }
    bool MenuShown(bool shown) const {
        return WaitFor([&] { return (windriver::VisibleMenu(app->ProcessId()) != nullptr) == shown; });
    }
    void OpenWithMouse() {
        ASSERT_TRUE(windriver::BringToFront(app->Main()));
        ASSERT_TRUE(windriver::RightClick(windriver::Center(Memo())));
        ASSERT_TRUE(MenuShown(true)) << "no menu on the right button";
    }
    void OpenWithKeys() {
        ASSERT_TRUE(windriver::BringToFront(app->Main()));
        if (windriver::FocusOf(app->Main()) != Memo()) {
            ASSERT_TRUE(windriver::ClickToFocus(Memo()));
        }
        Chord({VK_SHIFT, VK_F10});
        ASSERT_TRUE(MenuShown(true)) << "no menu on Shift+F10";
    }
    // The command's item by the arrows: down to it, right into a submenu.
    void Choose(int command) {
        const std::vector<int> path = PathTo(command);
        ASSERT_FALSE(path.empty()) << command << " is not in the menu";
        for (size_t level = 0; level < path.size(); ++level) {
            // A menu opens with nothing selected, a submenu with its first item.
            Chord({static_cast<WORD>(level == 0 ? VK_DOWN : VK_RIGHT)});
            for (int i = 0; i < path[level]; ++i) Chord({VK_DOWN});
        }
        Chord({VK_RETURN});
    }
    // Escape until no menu is left open (one per submenu).
    void CloseMenus() {
        for (int i = 0; i < 4 && !MenuShown(false); ++i) Chord({VK_ESCAPE});
        ASSERT_TRUE(MenuShown(false));
    }
    // The command's end: the caret goes to the start after the result is written.
    bool CaretAtStart() const {
        return WaitFor([&] { return HistorySelection(*app) == std::pair<DWORD, DWORD>{0, 0}; });
    }
    bool HistoryBecomes(const std::wstring& text) const {
        return WaitFor([&] { return History() == text; });
    }
    // Each case from its item, the menu opened by the mouse and the keys in
    // turn: the history changes, the caret goes to the start, and Ctrl+Z (or,
    // with menuUndo, the menu's 元に戻す after a mouse-opened one) brings the
    // history back.
    void RunEach(const std::vector<MenuCase>& cases, bool menuUndo) {
        bool byKeys = false;
        for (const MenuCase& c : cases) {
            SCOPED_TRACE(c.command);
            app->SetText(kIdMemRireki, c.before);
            SelectInHistory(*app, 1, 2);
            if (byKeys) {
                OpenWithKeys();
            } else {
                OpenWithMouse();
            }
            Choose(c.command);
            ASSERT_TRUE(HistoryBecomes(c.after)) << Utf8(History());
            EXPECT_TRUE(CaretAtStart());
            if (menuUndo && !byKeys) {
                OpenWithMouse();
                Chord({'U'});
            } else {
                Chord({VK_CONTROL, 'Z'});
            }
            EXPECT_TRUE(HistoryBecomes(c.before)) << "undo: " << Utf8(History());
            byKeys = !byKeys;
        }
    }
};

TEST_F(HistoryMenuE2E, TheRightButtonShiftF10AndTheMenuKeyOpenItEscapeClosesIt) {
    app->SetText(kIdMemRireki, L"abc\r\ndef");
    OpenWithMouse();
    Chord({VK_ESCAPE});
    EXPECT_TRUE(MenuShown(false)) << "Escape left the menu open";
    EXPECT_EQ(windriver::FocusOf(app->Main()), Memo()) << "the menu's commands act where the keyboard is";
    // From the keyboard the menu opens below the caret.
    SelectInHistory(*app, 6, 6);
    OpenWithKeys();
    const LRESULT at = SendMessageW(Memo(), EM_POSFROMCHAR, 6, 0);
    const POINT caret = windriver::ScreenPoint(Memo(), static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)));
    RECT menu{};
    GetWindowRect(windriver::VisibleMenu(app->ProcessId()), &menu);
    const int lineHeight = windriver::LineHeight(Memo());
    EXPECT_NEAR(menu.left, caret.x, 4);
    EXPECT_NEAR(menu.top, caret.y + lineHeight, 4);
    Chord({VK_ESCAPE});
    ASSERT_TRUE(MenuShown(false));
    Chord({VK_APPS});
    ASSERT_TRUE(MenuShown(true)) << "no menu on the menu key";
    // Into 行の操作 and out: the first Escape closes the submenu only.
    Chord({VK_UP});
    Chord({VK_RIGHT});
    EXPECT_TRUE(WaitFor([&] { return VisibleMenus(app->ProcessId()) == 2; })) << "no 行の操作 at the end";
    Chord({VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return VisibleMenus(app->ProcessId()) == 1; }));
    Chord({VK_ESCAPE});
    EXPECT_TRUE(MenuShown(false));
    EXPECT_EQ(History(), L"abc\r\ndef");
    EXPECT_EQ(app->FindMessageBox(), nullptr);
}

// The edit items by their access keys, as the system's edit menu has them.
TEST_F(HistoryMenuE2E, TheEditItemsSelectCopyPasteCutDeleteAndUndo) {
    const std::wstring text = L"alpha\r\nbeta\r\n";
    app->SetText(kIdMemRireki, text);
    OpenWithMouse();
    Chord({'A'});
    ASSERT_TRUE(WaitFor([&] { return HistorySelection(*app) == std::pair<DWORD, DWORD>{0, 13}; }))
        << "すべて選択: " << HistorySelection(*app).first << ".." << HistorySelection(*app).second;

    SelectInHistory(*app, 0, 5);
    OpenWithMouse();
    Chord({'C'});
    ASSERT_TRUE(WaitFor([&] { return ClipboardWriter::ReadText() == L"alpha"; })) << "コピー";
    SelectInHistory(*app, 13, 13);
    OpenWithKeys();
    Chord({'P'});
    ASSERT_TRUE(HistoryBecomes(text + L"alpha")) << "貼り付け: " << Utf8(History());
    OpenWithMouse();
    Chord({'U'});
    ASSERT_TRUE(HistoryBecomes(text)) << "元に戻す: " << Utf8(History());

    SelectInHistory(*app, 0, 7);
    OpenWithKeys();
    Chord({'T'});
    ASSERT_TRUE(HistoryBecomes(L"beta\r\n")) << "切り取り: " << Utf8(History());
    EXPECT_TRUE(WaitFor([&] { return ClipboardWriter::ReadText() == L"alpha\r\n"; }));
    SelectInHistory(*app, 0, 4);
    OpenWithMouse();
    Chord({'D'});
    ASSERT_TRUE(HistoryBecomes(L"\r\n")) << "削除: " << Utf8(History());
    EXPECT_TRUE(MenuShown(false));
}

// 行の操作 holds the toolbar's commands: each gives what its button gives,
// and both Ctrl+Z and the menu's 元に戻す bring the history back.
TEST_F(HistoryMenuE2E, TheToolbarsCommandsInTheMenuAreTheButtonsActions) {
    const std::vector<MenuCase> cases = {
        {cmdTextCls, L"a\r\nb\r\n", L""},
        {cmdDelLine, L"a\r\n\r\nb", L"a\r\nb\r\n"},
        {cmdDelSpc, L" a \r\nb", L"a\r\nb\r\n"},
        {cmdDupDel, L"a\r\na\r\nb", L"a\r\nb\r\n"},
        {cmdUCase, L"abc\nx", L"ABC\r\nX"},
        {cmdLCase, L"ABC\r\n", L"abc\r\n"},
        {cmdAscSort, L"b\r\n\u304B\r\na", L"a\r\nb\r\n\u304B\r\n"},
        {cmdDescSort, L"a\r\nb\r\n", L"b\r\na\r\n"},
        {cmdGridChg, L"a,b\r\nc,d", L"a\tc\r\nb\td\r\n"},
    };
    RunEach(cases, true);
}

// The menu's own tools, each from its item: the history changes, the caret
// goes to the start, and Ctrl+Z brings the history back.
TEST_F(HistoryMenuE2E, EachOfTheMenusOwnToolsChangesTheHistoryAndCtrlZBringsItBack) {
    const std::vector<MenuCase> cases = {
        {cmdDupDelAll, L"b\r\na\r\nb\r\nc\r\na", L"b\r\na\r\nc\r\n"},
        {cmdJoinLines, L"a\r\nb\r\n\r\nc", L"abc\r\n"},
        {cmdJoinSpace, L"a\r\nb\r\n\r\nc", L"a b  c\r\n"},
        {cmdJoinTab, L"a\r\nb", L"a\tb\r\n"},
        {cmdJoinComma, L"1\r\n2\r\n3\r\n", L"1,2,3\r\n"},
        {cmdIgnoreCaseSort, L"b\r\na\r\nA\r\n\uFF22\r\n\uFF41", L"A\r\na\r\nb\r\n\uFF41\r\n\uFF22\r\n"},
        {cmdNaturalSort, L"file10\r\nfile2\r\nfile\uFF11", L"file\uFF11\r\nfile2\r\nfile10\r\n"},
        {cmdReverseLines, L"a\r\nb\r\nc", L"c\r\nb\r\na\r\n"},
        {cmdHalfWidth, L"\uFF21\uFF42\uFF11\u3000\u30AC\u30D1\r\nx", L"Ab1 \uFF76\uFF9E\uFF8A\uFF9F\r\nx"},
        {cmdFullWidth, L"Ab1 \uFF76\uFF9E", L"\uFF21\uFF42\uFF11\u3000\u30AC"},
        {cmdKatakana, L"\u3072\u3089\u304C\u306A\r\n", L"\u30D2\u30E9\u30AC\u30CA\r\n"},
        {cmdHiragana, L"\u30AB\u30BF\u30AB\u30CA", L"\u304B\u305F\u304B\u306A"},
        {cmdDelInvisible, L"a\u200Bb\uFEFF\r\nc\u00AD\u200D", L"ab\r\nc"},
    };
    RunEach(cases, false);
}

// On an empty history the line tools are greyed: choosing one runs nothing,
// so the undo of the clear before it is still there.
TEST_F(HistoryMenuE2E, OnAnEmptyHistoryTheToolsAreGreyed) {
    std::vector<const MenuItem*> tools;
    const std::vector<MenuItem> menu = HistoryMenuItems({});
    const auto collect = [&](const auto& self, const std::vector<MenuItem>& items, bool inTools) -> void {
        for (const MenuItem& item : items) {
            if (item.kind == MenuItem::Kind::Command && inTools) tools.push_back(&item);
            self(self, item.items, inTools || item.kind == MenuItem::Kind::Submenu);
        }
    };
    collect(collect, menu, false);
    ASSERT_GE(tools.size(), 9u);
    app->SetText(kIdMemRireki, L"kept\r\n");
    app->Command(cmdTextCls);
    ASSERT_TRUE(HistoryBecomes(L""));
    ASSERT_TRUE(HistoryCanUndo(*app));
    for (const MenuItem* tool : tools) {
        SCOPED_TRACE(Utf8(std::wstring(tool->caption.begin(), tool->caption.end())));
        OpenWithMouse();
        Choose(tool->command);
        CloseMenus();
        app->Sync();
        EXPECT_EQ(History(), L"");
        ASSERT_TRUE(HistoryCanUndo(*app)) << "a tool ran on the empty history";
    }
    OpenWithKeys();
    Chord({'U'});
    EXPECT_TRUE(HistoryBecomes(L"kept\r\n")) << Utf8(History());
}

}  // namespace
