#pragma once
// The font settings dialog over user32 and comdlg32: a dialog the system
// makes from a template built in code around TfrmSetting, shown modally over
// the main window, and the system's font dialog behind its two edit boxes.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/Application.h"
#include "platform/Font.h"
#include "platform/win32/Win32FontDialog.h"
#include "ui/UFrmSetting.h"

class Win32SettingDialogFactory final : public ISettingDialogFactory {
public:
    // Exceptions inside the dialog's handlers go to app's default error
    // report; sizes are scaled from 96 dots per inch to the screen's.
    Win32SettingDialogFactory(HWND owner, IApplication& app, const IScreenDpi& screen)
        : owner_(owner), app_(app), screen_(screen) {}
    Win32SettingDialogFactory(const Win32SettingDialogFactory&) = delete;
    Win32SettingDialogFactory& operator=(const Win32SettingDialogFactory&) = delete;

    // For an owner that exists only after the factory.
    void SetOwner(HWND owner) { owner_ = owner; }

    // A new, hidden dialog; destroying it destroys its window.
    std::unique_ptr<ISettingDialog> CreateSettingDialog() override;

private:
    HWND owner_;
    IApplication& app_;
    const IScreenDpi& screen_;
};
