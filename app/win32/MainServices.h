#pragma once
// The services and adapters the main window's logic works through, built in
// one place: the window itself only routes messages to them.
#include <windows.h>

#include "clipboard/ClipboardAccess.h"
#include "app/win32/ChangeLogWindow.h"
#include "app/win32/FormatWindow.h"
#include "app/win32/Win32SettingDialog.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Controls.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FindDialog.h"
#include "platform/win32/Win32SaveDialog.h"
#include "platform/win32/Win32ScreenDpi.h"
#include "ui/UFrmMain.h"

// A clipboard change is read this long after its notice: the writer may
// still be putting its other formats on.
inline constexpr UINT_PTR kTimEventId = 1;
inline constexpr UINT kTimEventIntervalMs = 50;
// While the history is kept: often enough that a change is written within
// two seconds.
inline constexpr UINT_PTR kTimKeepId = 2;
inline constexpr UINT kTimKeepIntervalMs = 250;

class MainServices final {
public:
    explicit MainServices(Win32Application& app) : app_(app) {}
    MainServices(const MainServices&) = delete;
    MainServices& operator=(const MainServices&) = delete;

    // The adapters that need a window get the main window, once it exists.
    void SetOwner(HWND window);
    // What the form's logic needs from the system, and the timers and
    // dialogs it drives beside the window's own controls.
    MainFormServices ForForm();
    MainFormControls ControlsForForm(IMainWindowSettings& form, IMemo& memClipText, IListBox& lstClipMode,
                                     IMemo& memRireki);

    Win32Application& App() { return app_; }
    Win32ScreenDpi& Screen() { return screen_; }
    Win32FindDialog& FindDialog() { return dlgFind_; }
    FormatWindow& FormatViewer() { return formatWindow_; }
    ChangeLogWindow& ChangeLogViewer() { return changeLogWindow_; }
    Win32Timer& timEvent() { return timEvent_; }
    Win32Timer& timKeep() { return timKeep_; }

private:
    Win32Application& app_;
    Win32Clipboard clipboard_;
    Win32ViewerChain chain_;
    Win32FileSystem files_;
    Win32ScreenDpi screen_;
    Win32SettingDialogFactory dialogs_{nullptr, app_, screen_};
    Win32SaveDialog saveDialog_;
    Win32FindDialog dlgFind_{app_};
    ClipboardAccess access_{clipboard_};
    Win32Timer timEvent_{kTimEventId, kTimEventIntervalMs};
    Win32Timer timKeep_{kTimKeepId, kTimKeepIntervalMs};
    Win32Clock clock_;
    // Before the form, which tells it of every change while it lives.
    FormatWindow formatWindow_{app_, access_, SystemText(), files_, clock_};
    ChangeLogWindow changeLogWindow_{app_, access_, files_};
};
