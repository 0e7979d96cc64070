#pragma once
// The history's own context menu, made from the action rows as the toolbars
// are: the items the system's edit menu has, then the line tools in their
// submenus. What it holds and which items are enabled is decided here; the
// window only shows it.
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Controls.h"

// The menu and its submenus.
enum class HistoryMenuId { None, Edit, Lines, Join };

// When an item can be chosen, as the system's edit menu decides it.
enum class MenuEnabling {
    History,        // the history holds text (the line tools)
    CanUndo,        // the memo can undo
    Selection,      // something is selected
    ClipboardText,  // the clipboard holds text
    NotAllSelected, // there is text that is not selected yet
};

// Where an action stands in the history's menu, if anywhere.
struct HistoryMenuPlace {
    HistoryMenuId menu = HistoryMenuId::None;
    bool separatorBefore = false;
    MenuEnabling enabling = MenuEnabling::History;
};

// What the enabling is decided on, read when the menu opens.
struct HistoryMenuState {
    size_t textLength = 0;
    MemoSelection selection;
    bool canUndo = false;
    bool clipboardHasText = false;
};

struct MenuItem {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Command;
    int command = 0;  // a command's
    std::u16string_view caption;
    bool enabled = true;
    std::vector<MenuItem> items;  // a submenu's
};

// The whole menu for the state, from the rows, in their order: a submenu
// stands where the first row inside it does.
std::vector<MenuItem> HistoryMenuItems(const HistoryMenuState& state);
