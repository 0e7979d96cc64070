#pragma once
// The action table: one row per action of the main window. The actions, the
// toolbars, the shortcut table and the system menu's items are made from
// these rows, in their order, and so is the history's own menu; a history
// tool's row also carries the tool.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "ui/Actions.h"
#include "ui/HistoryMenu.h"
#include "ui/HistoryTools.h"

// Window commands of the actions.
enum ActionCommand : int {
    cmdClear = 101,
    cmdTextRec,
    cmdPlanText,
    cmdSetting,
    cmdTextCls,
    cmdCopy,
    cmdAscSort,
    cmdDescSort,
    cmdGridChg,
    cmdDelLine,
    cmdDelSpc,
    cmdDupDel,
    cmdUCase,
    cmdLCase,
    cmdSave,
    cmdFind,
    cmdFindNext,
    cmdFindPrev,
    cmdStayOnTop,
    cmdKeepHistory,
    cmdShowFormat,
    cmdChangeLog,
    // The history's own menu: the edit items of the system's edit menu.
    cmdMemoUndo,
    cmdMemoCut,
    cmdMemoCopy,
    cmdMemoPaste,
    cmdMemoDelete,
    cmdMemoSelectAll,
    // The line tools of the history's menu alone.
    cmdDupDelAll,
    cmdJoinLines,
    cmdJoinSpace,
    cmdJoinTab,
    cmdJoinComma,
    cmdIgnoreCaseSort,
    cmdNaturalSort,
    cmdReverseLines,
    cmdHalfWidth,
    cmdFullWidth,
    cmdKatakana,
    cmdHiragana,
    cmdDelInvisible,
};

class TFrmMain;

// What an action shows, where its button stands, the key that runs it and
// what it runs: its handler, or for a history tool the tool (no handler).
struct ActionRow {
    ActionCommand command;
    std::u16string_view caption, hint;
    int image;  // in the picture strip; -1 for none
    void (TFrmMain::*execute)() = nullptr;
    ToolbarId toolbar = ToolbarId::None;
    bool separatorBefore = false;  // on its toolbar
    bool showCaption = false;      // on its button, beside the picture
    ShortcutKey shortcut = {};
    // An item of the window's system menu, below its own items (checked
    // while a switch's action is).
    bool systemMenu = false;
    HistoryTool tool = {};
    HistoryMenuPlace historyMenu = {};
};
std::span<const ActionRow> ActionRows();
// The row of a command; nullptr for a command that has none.
const ActionRow* FindActionRow(int command);

// One action per row, in the rows' order, their handlers not yet set.
std::vector<std::unique_ptr<TAction>> MakeActions();
