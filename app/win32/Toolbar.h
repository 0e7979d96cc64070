#pragma once
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "ui/Actions.h"

// A toolbar (the standard ToolbarWindow32) whose buttons show actions: their
// pictures, captions where asked, hints as tooltips and on/off states.
class Toolbar {
public:
    struct Item {
        TAction* action;  // nullptr: a separator
        bool showCaption;
    };
    void Create(HWND parent, int id, HIMAGELIST images, HFONT font, const std::vector<Item>& items);
    HWND Handle() const { return toolbar_; }
    // New pictures and caption font (another scale): the buttons take the
    // sizes these need.
    void SetLook(HIMAGELIST images, HFONT font);
    // Refreshes a button after its action changed.
    void Update(TAction& action);
    // TTN_GETDISPINFOW from this toolbar's tooltips: the action's hint.
    bool HandleTooltip(NMHDR* header);

private:
    void AddButtons(bool withPictures);

    HWND toolbar_ = nullptr;
    std::vector<Item> items_;
};
