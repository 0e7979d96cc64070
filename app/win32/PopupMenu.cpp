#include "app/win32/PopupMenu.h"

#include <string>

#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Util.h"

namespace {

// The items into menu; false when the system refused one.
bool AppendItems(HMENU menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        const std::u16string caption(item.caption);
        switch (item.kind) {
            case MenuItem::Kind::Separator:
                if (!AppendMenuW(menu, MF_SEPARATOR, 0, nullptr)) return false;
                break;
            case MenuItem::Kind::Command:
                if (!AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                                 static_cast<UINT_PTR>(item.command), W(caption)))
                    return false;
                break;
            case MenuItem::Kind::Submenu: {
                MenuHandle submenu(CreatePopupMenu());
                if (!submenu || !AppendItems(submenu.Get(), item.items)) return false;
                if (!AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.Get()), W(caption)))
                    return false;
                // Destroyed with its parent from now on.
                submenu.Detach();
                break;
            }
        }
    }
    return true;
}

}  // namespace

int ChooseFromMenu(HWND owner, const std::vector<MenuItem>& items, POINT screen) {
    MenuHandle menu(CreatePopupMenu());
    if (!menu || !AppendItems(menu.Get(), items)) return 0;
    return static_cast<int>(
        TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr));
}
