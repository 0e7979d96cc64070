#pragma once
// The message loop of the program and the keys it routes before dispatch.
#include <windows.h>

#include <vector>

#include "platform/Application.h"
#include "platform/win32/OwnedHandle.h"

class Win32Application final : public IApplication {
public:
    Win32Application() = default;
    void SetMainWindow(HWND window) { main_ = window; }
    // The window-wide shortcut keys of window and its controls.
    void SetShortcuts(HWND window, AcceleratorHandle table);
    // A modeless dialog whose keys go through the dialog manager (nullptr: none).
    void SetDialog(HWND dialog) { dialog_ = dialog; }
    // The format viewer and the change log: windows of controls whose keys
    // (Tab, Escape) go through the dialog manager as well, from creation to
    // destruction.
    void AddViewer(HWND viewer);
    void RemoveViewer(HWND viewer);
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;
    void ShowException(const Exception& e) override;
    bool AskYesNo(std::u16string_view question) override;
    // For WM_SETCURSOR: while busy the wait cursor stays whatever the mouse
    // passes over. True when it was set (the message is handled).
    bool KeepBusyCursor() const;
    // Runs the message loop until WM_QUIT; returns its exit code.
    int Run();
    // The keys of a message of the loop: the modeless dialog's own, then the
    // main window's shortcuts, Tab / Shift+Tab among its controls and Escape,
    // which does nothing. True when the message has been handled.
    bool PreTranslate(MSG& msg);

private:
    bool NavigationKey(const MSG& msg);

    HWND main_ = nullptr;
    HWND dialog_ = nullptr;
    std::vector<HWND> viewers_;
    HWND shortcutWindow_ = nullptr;
    AcceleratorHandle shortcuts_;
    bool busy_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
};
