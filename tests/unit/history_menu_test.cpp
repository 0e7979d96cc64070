// The history's own context menu: made from the action rows, the system's
// edit items with their enabling, then the line tools; each item runs its
// action, the tools through the one runner.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/ActionRows.h"
#include "ui/HistoryMenu.h"
#include "unit/FormHarness.h"

namespace {

// A menu as lines: "-" a separator, "> caption" a submenu (its items follow,
// indented, up to "<"), "~" before a greyed item.
void Describe(const std::vector<MenuItem>& items, std::vector<std::string>& out, const std::string& indent = "") {
    for (const MenuItem& item : items) {
        switch (item.kind) {
            case MenuItem::Kind::Separator:
                out.push_back(indent + "-");
                break;
            case MenuItem::Kind::Submenu:
                out.push_back(indent + "> " + U8(item.caption));
                Describe(item.items, out, indent + "  ");
                out.push_back(indent + "<");
                break;
            case MenuItem::Kind::Command:
                out.push_back(indent + (item.enabled ? "" : "~") + U8(item.caption));
                break;
        }
    }
}

std::vector<std::string> Described(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    Describe(items, out);
    return out;
}

const MenuItem* FindSubmenu(const std::vector<MenuItem>& items, std::u16string_view caption) {
    for (const MenuItem& item : items)
        if (item.kind == MenuItem::Kind::Submenu && item.caption == caption) return &item;
    return nullptr;
}

// Every command item, submenus included.
void Commands(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Command) out.push_back(&item);
        Commands(item.items, out);
    }
}

TEST(HistoryMenu, TheEditItemsComeFirstAsTheSystemsMenuHasThemThenTheLineTools) {
    const HistoryMenuState state{.textLength = 3, .selection = {0, 1}, .canUndo = true, .clipboardHasText = true};
    const std::vector<std::string> menu = Described(HistoryMenuItems(state));
    const std::vector<std::string> top(menu.begin(), menu.begin() + 10);
    EXPECT_EQ(top, (std::vector<std::string>{"元に戻す(&U)", "-", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)",
                                             "削除(&D)", "-", "すべて選択(&A)", "-", "> 行の操作"}));
    EXPECT_EQ(menu.back(), "<") << "the line tools' submenu is the last item";
}

// The submenu begins with the history toolbar's commands (the copy of the
// whole history aside), in the toolbar's order and with its captions.
TEST(HistoryMenu, TheLineToolsBeginWithTheToolbarsCommandsInItsOrder) {
    const std::vector<MenuItem> menu = HistoryMenuItems({.textLength = 1, .selection = {}});
    const MenuItem* lines = FindSubmenu(menu, u"行の操作");
    ASSERT_NE(lines, nullptr);
    std::vector<int> toolbar;
    for (const ActionRow& row : ActionRows())
        if (row.toolbar == ToolbarId::Rireki && row.command != cmdCopy) toolbar.push_back(row.command);
    ASSERT_EQ(toolbar.size(), 9u);
    ASSERT_GT(lines->items.size(), toolbar.size());
    for (size_t i = 0; i < toolbar.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(lines->items[i].kind, MenuItem::Kind::Command);
        EXPECT_EQ(lines->items[i].command, toolbar[i]);
        EXPECT_EQ(U8(lines->items[i].caption), U8(FindActionRow(toolbar[i])->caption));
    }
    // No command stands twice, and none is a button the toolbar did not have.
    std::vector<const MenuItem*> all;
    Commands(menu, all);
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i]->command, all[j]->command);
        const ActionRow* row = FindActionRow(all[i]->command);
        ASSERT_NE(row, nullptr);
        if (row->toolbar != ToolbarId::None) {
            EXPECT_EQ(row->toolbar, ToolbarId::Rireki);
        }
    }
}

TEST(HistoryMenu, TheMenusOwnToolsStandBelowTheToolbarsWithTheJoinsInASubmenu) {
    const std::vector<MenuItem> menu = HistoryMenuItems({.textLength = 1, .selection = {}});
    const MenuItem* lines = FindSubmenu(menu, u"行の操作");
    ASSERT_NE(lines, nullptr);
    const std::vector<std::string> described = Described(lines->items);
    EXPECT_EQ(std::vector<std::string>(described.begin() + 9, described.end()),
              (std::vector<std::string>{"-", "重複行をすべて削除", "> 行の連結", "  区切りなし", "  空白", "  タブ",
                                        "  カンマ", "<", "大文字小文字を区別せず昇順ソート", "自然順ソート",
                                        "行の逆順", "全角→半角", "半角→全角", "ひらがな→カタカナ",
                                        "カタカナ→ひらがな", "見えない文字の削除"}));
}

// Each tool of the menu alone is its row: the runner writes its result once,
// the caret goes to the start, and the memo's undo brings the text back.
TEST(HistoryMenu, EachOfItsOwnToolsChangesTheHistoryOnceAndUndoBringsItBack) {
    struct Case {
        const char* name;
        int command;
        std::u16string before, after;
    };
    const Case cases[] = {
        {"all duplicates", cmdDupDelAll, u"b\r\na\r\nb\r\nc\r\na", u"b\r\na\r\nc\r\n"},
        {"join", cmdJoinLines, u"a\r\nb\r\n\r\nc", u"abc\r\n"},
        {"join with spaces", cmdJoinSpace, u"a\r\nb\r\n\r\nc", u"a b  c\r\n"},
        {"join with tabs", cmdJoinTab, u"a\r\nb", u"a\tb\r\n"},
        {"join with commas", cmdJoinComma, u"a\r\nb\r\n", u"a,b\r\n"},
        {"case-blind sort", cmdIgnoreCaseSort, u"b\r\na\r\nA\r\n\uFF22", u"A\r\na\r\nb\r\n\uFF22\r\n"},
        {"natural sort", cmdNaturalSort, u"file10\r\nfile2\r\nfile\uFF11", u"file\uFF11\r\nfile2\r\nfile10\r\n"},
        {"reverse", cmdReverseLines, u"a\r\nb\r\nc", u"c\r\nb\r\na\r\n"},
        {"to half width", cmdHalfWidth, u"\uFF21\uFF11\u30AC\r\nx", u"A1\uFF76\uFF9E\r\nx"},
        {"to full width", cmdFullWidth, u"A1\uFF76\uFF9E", u"\uFF21\uFF11\u30AC"},
        {"to katakana", cmdKatakana, u"\u3072\u3089\u304C\u306A", u"\u30D2\u30E9\u30AC\u30CA"},
        {"to hiragana", cmdHiragana, u"\u30AB\u30BF\r\n", u"\u304B\u305F\r\n"},
        {"invisible characters", cmdDelInvisible, u"a\u200Bb\uFEFF\r\nc\u00AD", u"ab\r\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.rireki.text = c.before;
        w.rireki.SetSel(1, 2);
        RunGuarded(w.app, [&] { w.form.FindAction(c.command)->Execute(); });
        EXPECT_TRUE(w.app.reports.empty());
        EXPECT_EQ(U8(w.rireki.text), U8(c.after));
        EXPECT_EQ(w.rireki.setTextCalls, 1) << "one write of the whole text";
        EXPECT_EQ(w.rireki.GetSel().end, 0u);
        ExpectEditBracketClosed(w);
        ASSERT_TRUE(w.rireki.Undo());
        EXPECT_EQ(U8(w.rireki.text), U8(c.before));
    }
}

// As the case conversions do: a conversion or removal that changes nothing
// leaves the memo and the undo of the user's typing alone; with one line,
// no duplicate is looked for.
TEST(HistoryMenu, ItsToolsThatChangeNothingKeepTheEarlierUndo) {
    struct Case {
        const char* name;
        int command;
        std::u16string history;
    };
    const Case cases[] = {
        {"half width of half width", cmdHalfWidth, u"AB1\uFF76\r\n"},
        {"katakana of katakana", cmdKatakana, u"\u30AB"},
        {"no invisible characters", cmdDelInvisible, u"a b\r\n"},
        {"all duplicates of one line", cmdDupDelAll, u"only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.rireki.text = c.history;
        w.rireki.undoText = u"typed";
        RunGuarded(w.app, [&] { w.form.FindAction(c.command)->Execute(); });
        EXPECT_TRUE(w.app.reports.empty());
        EXPECT_EQ(U8(w.rireki.text), U8(c.history));
        EXPECT_EQ(w.rireki.setTextCalls, 0);
        EXPECT_EQ(w.rireki.undoText, u"typed");
    }
}

// As the system's edit menu enables them: undo when the memo can undo, cut,
// copy and delete with a selection, paste with text on the clipboard, select
// all while some text is not selected; the line tools with any text.
TEST(HistoryMenu, ItemsAreEnabledAsTheSystemsEditMenuEnablesThem) {
    struct Case {
        const char* name;
        HistoryMenuState state;
        std::vector<std::string> edit;  // the items before 行の操作
        bool tools;
    };
    const Case cases[] = {
        {"empty history",
         {},
         {"~元に戻す(&U)", "-", "~切り取り(&T)", "~コピー(&C)", "~貼り付け(&P)", "~削除(&D)", "-", "~すべて選択(&A)"},
         false},
        {"empty history, undo and clipboard text",
         {.selection = {}, .canUndo = true, .clipboardHasText = true},
         {"元に戻す(&U)", "-", "~切り取り(&T)", "~コピー(&C)", "貼り付け(&P)", "~削除(&D)", "-", "~すべて選択(&A)"},
         false},
        {"text, caret only",
         {.textLength = 5, .selection = {2, 2}},
         {"~元に戻す(&U)", "-", "~切り取り(&T)", "~コピー(&C)", "~貼り付け(&P)", "~削除(&D)", "-", "すべて選択(&A)"},
         true},
        {"text, part selected",
         {.textLength = 5, .selection = {0, 4}},
         {"~元に戻す(&U)", "-", "切り取り(&T)", "コピー(&C)", "~貼り付け(&P)", "削除(&D)", "-", "すべて選択(&A)"},
         true},
        {"text, all selected",
         {.textLength = 5, .selection = {0, 5}, .canUndo = true, .clipboardHasText = true},
         {"元に戻す(&U)", "-", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除(&D)", "-", "~すべて選択(&A)"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MenuItem> menu = HistoryMenuItems(c.state);
        const std::vector<std::string> described = Described(menu);
        EXPECT_EQ(std::vector<std::string>(described.begin(), described.begin() + 8), c.edit);
        const MenuItem* lines = FindSubmenu(menu, u"行の操作");
        ASSERT_NE(lines, nullptr);
        std::vector<const MenuItem*> tools;
        Commands(lines->items, tools);
        ASSERT_FALSE(tools.empty());
        for (const MenuItem* tool : tools) EXPECT_EQ(tool->enabled, c.tools) << U8(tool->caption);
    }
}

// The form reads the menu's state from the history and the clipboard.
TEST(HistoryMenu, TheFormsMenuFollowsTheHistoryAndTheClipboard) {
    FormHarness w;
    const auto edit = [&] {
        const std::vector<std::string> described = Described(w.form.MemRirekiMenu());
        return std::vector<std::string>(described.begin(), described.begin() + 8);
    };
    EXPECT_EQ(edit()[4], "~貼り付け(&P)");
    w.clipboard.PutTextByOther(u"x");
    EXPECT_EQ(edit()[4], "貼り付け(&P)");
    w.rireki.text = u"ab";
    w.rireki.SetSel(0, 1);
    w.rireki.undoText = u"a";
    EXPECT_EQ(edit(), (std::vector<std::string>{"元に戻す(&U)", "-", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)",
                                                "削除(&D)", "-", "すべて選択(&A)"}));
}

// Each edit item is the memo's own command, but for copy and cut, which are
// the program's own writes; the undo also takes back a line tool, which ran
// through the runner as its button does.
TEST(HistoryMenu, TheEditItemsAreTheMemosOwnCommands) {
    FormHarness w;
    w.rireki.text = u"b\r\na\r\n";
    const auto run = [&](int command) { RunGuarded(w.app, [&] { w.form.FindAction(command)->Execute(); }); };
    run(cmdAscSort);
    ASSERT_EQ(U8(w.rireki.text), "a\r\nb\r\n");
    EXPECT_EQ(w.rirekiProbe.writes, (std::vector<std::string>{"busy: replace all"}));
    run(cmdMemoUndo);
    EXPECT_EQ(U8(w.rireki.text), "b\r\na\r\n");
    run(cmdMemoSelectAll);
    EXPECT_EQ(w.rireki.GetSel().end, 6u);
    run(cmdMemoCut);
    EXPECT_EQ(U8(w.rireki.text), "");
    EXPECT_EQ(U8(w.clipboard.Text().value_or(u"")), "b\r\na\r\n");
    w.rireki.clipboard = w.clipboard.Text().value_or(u"");  // what the control's paste reads
    run(cmdMemoPaste);
    run(cmdMemoPaste);
    EXPECT_EQ(U8(w.rireki.text), "b\r\na\r\nb\r\na\r\n");
    w.rireki.SetSel(0, 3);
    run(cmdMemoCopy);
    run(cmdMemoDelete);
    EXPECT_EQ(U8(w.rireki.text), "a\r\nb\r\na\r\n");
    EXPECT_EQ(U8(w.clipboard.Text().value_or(u"")), "b\r\n");
    EXPECT_TRUE(w.app.reports.empty());
}

// A piece of the history or of the clipboard view copied (or cut) is our own
// write: shown, never recorded at the history's end again. A cut whose write
// is refused keeps its text.
TEST(HistoryMenu, CopiesFromTheTextBoxesAreOurOwnAndNotRecordedAgain) {
    struct Case {
        const char* name;
        std::function<void(FormHarness&)> copy;
        const char* clipboard;
        const char* history;
    };
    const Case cases[] = {
        {"history copy", [](FormHarness& w) { w.form.FindAction(cmdMemoCopy)->Execute(); }, "b\r\n",
         "a\r\nb\r\n"},
        {"history cut", [](FormHarness& w) { w.form.FindAction(cmdMemoCut)->Execute(); }, "b\r\n", "a\r\n"},
        {"view copy", [](FormHarness& w) { w.form.MemClipTextCopy(); }, "vie", "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.OtherCopiesText(u"view");
        w.Settle();
        w.rireki.SetText(u"a\r\nb\r\n");
        w.rireki.SetSel(3, 6);
        w.clipText.SetSel(0, 3);
        RunGuarded(w.app, [&] { c.copy(w); });
        w.Settle();
        EXPECT_EQ(U8(w.clipboard.Text().value_or(u"")), c.clipboard);
        EXPECT_EQ(U8(w.clipText.text), c.clipboard) << "the view follows the clipboard";
        EXPECT_EQ(U8(w.rireki.text), c.history);
        EXPECT_TRUE(w.app.reports.empty());
    }
    FormHarness w;
    w.rireki.SetText(u"a\r\nb\r\n");
    w.rireki.SetSel(0, 3);
    w.clipboard.heldByOther = true;
    RunGuarded(w.app, [&] { w.form.FindAction(cmdMemoCut)->Execute(); });
    EXPECT_EQ(w.app.reports.size(), 1u);
    EXPECT_EQ(U8(w.rireki.text), "a\r\nb\r\n") << "a cut that could not copy lost its text";
}

// While a history command runs (its bracket pumps messages) the history is
// not the menu's to change: every item is refused.
TEST(HistoryMenu, NoItemChangesTheHistoryWhileACommandRuns) {
    FormHarness w;
    w.rireki.text = u"a\r\nb\r\n";
    w.rireki.clipboard = u"pasted";
    std::vector<int> commands;
    std::vector<const MenuItem*> items;
    const std::vector<MenuItem> menu = w.form.MemRirekiMenu();
    Commands(menu, items);
    for (const MenuItem* item : items) commands.push_back(item->command);
    std::u16string during;
    bool pressed = false;
    w.app.onProcessMessages = [&] {
        if (w.form.SnapshotWelcome() || std::exchange(pressed, true)) return;
        w.rireki.SetSel(0, 1);
        during = w.rireki.text;
        for (int command : commands) w.form.FindAction(command)->Execute();
        EXPECT_EQ(U8(w.rireki.text), U8(during));
    };
    RunGuarded(w.app, [&] { w.form.FindAction(cmdDescSort)->Execute(); });
    EXPECT_EQ(U8(during), "a\r\nb\r\n") << "the menu's items ran inside the bracket";
    EXPECT_EQ(U8(w.rireki.text), "b\r\na\r\n");
    EXPECT_TRUE(w.app.reports.empty());
    ExpectEditBracketClosed(w);
}

}  // namespace
