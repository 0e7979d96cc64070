/*
 * Shows the system's Find dialog and turns the messages it sends to its owner into notices.
 * Execute opens it, or puts new text into one already open; Read decodes each message from
 * request_ and findWhat_, which must stay in place while the dialog is open. The application is
 * told of the dialog's handle when it opens, and Forget withdraws it.
 */
#include "platform/win32/Win32FindDialog.h"

#include <dlgs.h>

#include <algorithm>
#include <cwchar>

#include "platform/win32/Win32Util.h"

Win32FindDialog::~Win32FindDialog() {
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    Forget();
}

UINT Win32FindDialog::Message() {
    static const UINT message = RegisterWindowMessageW(FINDMSGSTRINGW);
    return message;
}

void Win32FindDialog::Execute(const FindQuery& query) {
    // Cut to kFindTextMax, so the copy below leaves the last element of findWhat_ as the
    // terminating null.
    std::u16string text = query.text.substr(0, kFindTextMax);
    if (dialog_ && IsWindow(dialog_)) {
        // Open already: the new text, all selected, ready to be typed over.
        HWND edit = GetDlgItem(dialog_, edt1);
        SetWindowTextW(edit, W(text));
        SetActiveWindow(dialog_);
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return;
    }
    std::fill(std::begin(findWhat_), std::end(findWhat_), L'\0');
    std::copy(text.begin(), text.end(), findWhat_);
    request_ = {};
    request_.lStructSize = sizeof request_;
    request_.hwndOwner = owner_;
    request_.Flags = FR_HIDEWHOLEWORD | (query.down ? FR_DOWN : 0) | (query.matchCase ? FR_MATCHCASE : 0);
    request_.lpstrFindWhat = findWhat_;
    request_.wFindWhatLen = static_cast<WORD>(std::size(findWhat_));
    dialog_ = FindTextW(&request_);
    if (!dialog_) throw Exception(u"検索ダイアログを表示できません");
    app_.SetDialog(dialog_);
}

void Win32FindDialog::ShowMessage(std::u16string_view text) {
    HWND owner = dialog_ && IsWindow(dialog_) ? dialog_ : owner_;
    MessageBoxW(owner, W(std::u16string(text)), W(kApplicationTitle), MB_OK | MB_ICONINFORMATION);
}

Win32FindDialog::Notice Win32FindDialog::Read(LPARAM lParam, FindQuery& query) {
    const auto* request = reinterpret_cast<const FINDREPLACEW*>(lParam);
    // The registered message is the same for every common Find dialog, so the pointer is compared
    // with this object's own request before anything is read through it.
    if (request != &request_) return Notice::None;
    // The dialog is closing: with the handle dropped, the next Execute fills the request afresh
    // and opens a new one.
    if (request->Flags & FR_DIALOGTERM) {
        Forget();
        return Notice::Closed;
    }
    if (!(request->Flags & FR_FINDNEXT)) return Notice::None;
    query.text = U(findWhat_, wcsnlen(findWhat_, std::size(findWhat_)));
    query.matchCase = (request->Flags & FR_MATCHCASE) != 0;
    query.down = (request->Flags & FR_DOWN) != 0;
    return Notice::FindNext;
}

void Win32FindDialog::Forget() {
    if (dialog_) app_.SetDialog(nullptr);
    dialog_ = nullptr;
}
