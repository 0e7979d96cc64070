#pragma once
#include <windows.h>

#include <memory>

#include "app/win32/MainFrame.h"
#include "app/win32/MainServices.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32FocusMemory.h"
#include "platform/win32/Win32Window.h"
#include "ui/UFrmMain.h"

// The real main window: creates the form and its controls, and routes each
// message to one small handler of its own.
class MainWindow final : public Win32Window<MainWindow> {
public:
    explicit MainWindow(Win32Application& app);
    ~MainWindow();

    // Creates the window hidden and runs FormCreate.
    void Create();
    void Show(int showCommand) { frame_.Show(showCommand); }

private:
    friend class Win32Window<MainWindow>;
    static void DescribeClass(WNDCLASSEXW& wc);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void OnCreate();
    void OnSetFocus();
    LRESULT OnDrawClipboard(WPARAM wParam, LPARAM lParam);
    bool OnTimer(UINT_PTR id);
    bool OnSysCommand(WPARAM wParam);
    bool OnCommand(WPARAM wParam);
    void OnFindNotice(LPARAM notice);
    void OnClose();
    void OnEndSession(bool ending, LPARAM how);
    void OnDestroy();

    // The form's handlers of its controls' callbacks.
    void ConnectControls();
    void AddSystemMenuItems();
    // At a screen point; the item chosen runs as a button's action does.
    void ShowHistoryMenu(POINT at);
    // Runs an action and shows its state after: a check button toggles itself.
    void Run(TAction& action);
    void OnActionChanged(TAction& action);
    void Destroy();

    Win32Application& app_;
    MainServices services_{app_};
    MainFrame frame_{app_, services_.Screen(), services_.FormatViewer(), services_.ChangeLogViewer()};
    std::unique_ptr<TFrmMain> form_;
    Win32FocusMemory focus_;
    bool destroyed_ = false;
};
