#pragma once
// The system's Save As dialog (comdlg32) for text files.
#include <windows.h>

#include "platform/SaveDialog.h"

class Win32SaveDialog final : public ISaveDialog {
public:
    // For an owner that exists only after the dialog object.
    void SetOwner(HWND owner) { owner_ = owner; }
    // Filters for text files and all files; ".txt" added to a name without an
    // extension; the folder must exist; replacing a file asks first.
    std::optional<std::u16string> AskSavePath(std::u16string_view defaultName) override;

private:
    HWND owner_ = nullptr;
};
