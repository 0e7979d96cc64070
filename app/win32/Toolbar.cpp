/*
 * Builds a common-controls toolbar from a list of actions and keeps its buttons in step with them.
 * Create stores the list and makes the window, and AddButtons turns the list into buttons, again
 * whenever SetLook changes font or pictures. Update and HandleTooltip search the same list, by
 * action and by command id. Create has to run first, and the actions must outlive the toolbar,
 * which holds only pointers to them.
 */
#include "app/win32/Toolbar.h"

#include <commctrl.h>

#include "platform/win32/Win32Util.h"

void Toolbar::Create(HWND parent, int id, HIMAGELIST images, HFONT font,
                          const std::vector<Item>& items) {
    items_ = items;
    toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST |
                                   TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                               0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
    // Tells the control which TBBUTTON layout the program uses; it must be sent before any button
    // is added.
    SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // With TBSTYLE_LIST, this limits captions to the buttons that have BTNS_SHOWTEXT.
    SendMessageW(toolbar_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    if (font) SendMessageW(toolbar_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    AddButtons(images != nullptr);
}

void Toolbar::AddButtons(bool withPictures) {
    std::vector<TBBUTTON> buttons;
    for (const Item& item : items_) {
        TBBUTTON b{};
        if (!item.action) {
            b.fsStyle = BTNS_SEP;
        } else {
            b.iBitmap = withPictures ? item.action->ImageIndex() : I_IMAGENONE;
            b.idCommand = item.action->CommandId;
            b.fsState = TBSTATE_ENABLED | (item.action->Checked() ? TBSTATE_CHECKED : 0);
            // BTNS_NOPREFIX shows an ampersand in a caption as it is, instead of underlining the
            // next letter.
            b.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_NOPREFIX |
                        (item.showCaption ? BTNS_SHOWTEXT : 0);
            b.iString = item.showCaption ? reinterpret_cast<INT_PTR>(W(item.action->Caption())) : -1;
        }
        buttons.push_back(b);
    }
    SendMessageW(toolbar_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
}

void Toolbar::SetLook(HIMAGELIST images, HFONT font) {
    // Font and pictures are set before the buttons are added again, so that the new ones are
    // measured with them.
    SendMessageW(toolbar_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    // The toolbar measures its buttons when they are added: add them again.
    while (SendMessageW(toolbar_, TB_BUTTONCOUNT, 0, 0) > 0)
        if (!SendMessageW(toolbar_, TB_DELETEBUTTON, 0, 0)) break;
    AddButtons(images != nullptr);
    InvalidateRect(toolbar_, nullptr, TRUE);
}

void Toolbar::Update(TAction& action) {
    for (const Item& item : items_) {
        if (item.action != &action) continue;
        TBBUTTONINFOW info{};
        info.cbSize = sizeof info;
        // The text is set only where a caption is shown.
        info.dwMask = TBIF_STATE | TBIF_IMAGE | (item.showCaption ? TBIF_TEXT : 0);
        // The state is replaced as a whole: without TBSTATE_ENABLED here the button would be
        // disabled.
        info.fsState = TBSTATE_ENABLED | (action.Checked() ? TBSTATE_CHECKED : 0);
        info.iImage = action.ImageIndex();
        // A local copy keeps the characters alive until the message below has been handled.
        std::u16string caption = action.Caption();
        info.pszText = const_cast<wchar_t*>(W(caption));
        SendMessageW(toolbar_, TB_SETBUTTONINFOW, action.CommandId, reinterpret_cast<LPARAM>(&info));
        // The button takes the width of its new caption; those after it move.
        SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
        InvalidateRect(toolbar_, nullptr, TRUE);
    }
}

bool Toolbar::HandleTooltip(NMHDR* header) {
    if (header->code != TTN_GETDISPINFOW) return false;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    for (const Item& item : items_) {
        // The tooltip's idFrom is the button's command id. Separators have no action and are
        // passed over first.
        if (item.action && static_cast<UINT_PTR>(item.action->CommandId) == header->idFrom) {
            // Points into the action's own string, so the hint must stay unchanged while the tip
            // uses it.
            info->lpszText = const_cast<wchar_t*>(W(item.action->Hint));
            info->hinst = nullptr;
            return true;
        }
    }
    return false;
}
