#include "ui/HistoryMenu.h"

#include <algorithm>
#include <utility>

#include "ui/ActionRows.h"

namespace {

struct Submenu {
    HistoryMenuId id;
    HistoryMenuId parent;
    std::u16string_view caption;
    bool separatorBefore;
};

constexpr Submenu kSubmenus[] = {
    {HistoryMenuId::Lines, HistoryMenuId::Edit, u"行の操作", true},
    {HistoryMenuId::Join, HistoryMenuId::Lines, u"行の連結", false},
};

const Submenu* FindSubmenu(HistoryMenuId id) {
    for (const Submenu& submenu : kSubmenus)
        if (submenu.id == id) return &submenu;
    return nullptr;
}

// The submenu of menu that holds inner (inner itself or one of its parents);
// nullptr when inner is not inside menu.
const Submenu* ChildHolding(HistoryMenuId menu, HistoryMenuId inner) {
    for (const Submenu* s = FindSubmenu(inner); s; s = FindSubmenu(s->parent))
        if (s->parent == menu) return s;
    return nullptr;
}

void AddSeparator(std::vector<MenuItem>& items) {
    if (items.empty() || items.back().kind == MenuItem::Kind::Separator) return;
    MenuItem separator;
    separator.kind = MenuItem::Kind::Separator;
    items.push_back(std::move(separator));
}

bool MenuItemEnabled(MenuEnabling enabling, const HistoryMenuState& state) {
    const bool selection = state.selection.end > state.selection.start;
    switch (enabling) {
        case MenuEnabling::History: return state.textLength > 0;
        case MenuEnabling::CanUndo: return state.canUndo;
        case MenuEnabling::Selection: return selection;
        case MenuEnabling::ClipboardText: return state.clipboardHasText;
        case MenuEnabling::NotAllSelected:
            return state.selection.start > 0 || state.selection.end < state.textLength;
    }
    return false;
}

std::vector<MenuItem> ItemsOf(HistoryMenuId menu, const HistoryMenuState& state) {
    std::vector<MenuItem> items;
    std::vector<HistoryMenuId> placed;
    for (const ActionRow& row : ActionRows()) {
        const HistoryMenuPlace& place = row.historyMenu;
        if (place.menu == HistoryMenuId::None) continue;
        if (place.menu == menu) {
            if (place.separatorBefore) AddSeparator(items);
            MenuItem item;
            item.command = row.command;
            item.caption = row.caption;
            item.enabled = MenuItemEnabled(place.enabling, state);
            items.push_back(std::move(item));
        } else if (const Submenu* child = ChildHolding(menu, place.menu);
                   child && std::find(placed.begin(), placed.end(), child->id) == placed.end()) {
            placed.push_back(child->id);
            if (child->separatorBefore) AddSeparator(items);
            MenuItem submenu;
            submenu.kind = MenuItem::Kind::Submenu;
            submenu.caption = child->caption;
            submenu.items = ItemsOf(child->id, state);
            items.push_back(std::move(submenu));
        }
    }
    return items;
}

}  // namespace

std::vector<MenuItem> HistoryMenuItems(const HistoryMenuState& state) { return ItemsOf(HistoryMenuId::Edit, state); }
