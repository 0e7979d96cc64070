#pragma once
// The system's modeless Find dialog (FindTextW) owned by the main window. It
// reports to its owner through the registered message Message(); the owner
// hands that message's lParam to Read.
#include <windows.h>
#include <commdlg.h>

#include "platform/FindDialog.h"
#include "platform/win32/Win32Application.h"

class Win32FindDialog final : public IFindDialog {
public:
    explicit Win32FindDialog(Win32Application& app) : app_(app) {}
    ~Win32FindDialog() override;

    void SetOwner(HWND owner) { owner_ = owner; }
    HWND Handle() const { return dialog_; }

    // Whole-word matching is not offered: the history is any text, often
    // without words in the dialog's sense (Japanese has no blanks).
    void Execute(const FindQuery& query) override;
    void ShowMessage(std::u16string_view text) override;

    static UINT Message();
    enum class Notice { None, FindNext, Closed };
    // What a notice says; for FindNext, query is the search asked for.
    Notice Read(LPARAM lParam, FindQuery& query);

private:
    void Forget();

    Win32Application& app_;
    HWND owner_ = nullptr;
    HWND dialog_ = nullptr;
    // The dialog works on these while it is open.
    FINDREPLACEW request_{};
    wchar_t findWhat_[kFindTextMax + 1] = {};
};
