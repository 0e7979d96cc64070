#pragma once
// A context menu of portable items, shown with the system's own popup menu.
#include <windows.h>

#include <vector>

#include "ui/HistoryMenu.h"

// Shows the items at a screen point until the user chooses or cancels; the
// command chosen, 0 for none. owner gets the menu's messages.
int ChooseFromMenu(HWND owner, const std::vector<MenuItem>& items, POINT screen);
