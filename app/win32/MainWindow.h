#pragma once
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "clipboard/ClipboardAccess.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32Controls.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FindDialog.h"
#include "platform/win32/Win32FocusMemory.h"
#include "platform/win32/Win32Font.h"
#include "platform/win32/Win32SaveDialog.h"
#include "app/win32/FormatWindow.h"
#include "app/win32/Win32Panel.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32ScreenDpi.h"
#include "app/win32/Win32SettingDialog.h"
#include "app/win32/Win32Splitter.h"
#include "app/win32/Win32Toolbar.h"
#include "platform/win32/Win32Window.h"
#include "ui/MainLayout.h"
#include "ui/UFrmMain.h"

// A clipboard change is read this long after its notice: the writer may
// still be putting its other formats on.
inline constexpr UINT_PTR kTimEventId = 1;
inline constexpr UINT kTimEventIntervalMs = 50;
// While the history is kept: often enough that a change is written within
// two seconds.
inline constexpr UINT_PTR kTimKeepId = 2;
inline constexpr UINT kTimKeepIntervalMs = 250;
// The designed pane sizes at 96 dots per inch, before any setting.
inline constexpr int kDesignedPnlTopHeight = 159;
inline constexpr int kDesignedLstClipModeWidth = 124;

// The real main window: creates the controls of the form, routes their
// messages to TFrmMain's handlers and lays them out.
class MainWindow final : public IMainWindowSettings, public Win32Window<MainWindow> {
public:
    explicit MainWindow(Win32Application& app);
    ~MainWindow();

    // Creates the window hidden and runs FormCreate.
    void Create();
    void Show(int showCommand);

    // The settings, as the window has them and all at once.
    TMainWindowSettings Current() const override;
    void Apply(const TMainWindowSettings& settings) override;
    // Fonts in pixels of the monitor the window is on now.
    TFontDesc GetFont() const override;
    TFontDesc GetMemRirekiFont() const override;
    void SetFonts(const TFontDesc& font, const TFontDesc& memRirekiFont) override;
    void SetStayOnTop(bool on) override;

private:
    TWindowState GetWindowState() const;
    RECT OuterRect() const;
    // Moves the window and takes the scale of the monitor it lands on; the
    // fonts and the layout are the caller's.
    void MoveOuter(const RECT& r);
    // A restored placement whose caption lies on no monitor's work area (a
    // monitor gone, a resolution lowered) moves into the nearest one, shrunk
    // to fit; a size no one could have left (none stored) becomes the designed
    // one.
    void KeepWithinReach();
    // Pane sizes in pixels of the monitor the window is on now.
    int GetPnlTopHeight() const;
    int GetLstClipModeWidth() const;
    // A splitter's new size, laid out at once.
    void SetPnlTopHeight(int height);
    void SetLstClipModeWidth(int width);
    // The pane sizes within the limits a splitter drag keeps to, for the
    // window's size now, laid out once.
    void SetPanes(int pnlTopHeight, int lstClipModeWidth);
    void ClampPanes() { SetPanes(GetPnlTopHeight(), GetLstClipModeWidth()); }
    HBRUSH ControlColors(HDC dc, HWND control);
    friend class Win32Window<MainWindow>;
    static void DescribeClass(WNDCLASSEXW& wc);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The two memos' keys and cursor.
    LRESULT HandleControlMessage(HWND control, UINT_PTR id, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void Layout();
    void ApplyFonts();
    bool AdoptDpi(int dpi);  // false when nothing changed
    void OnDpiChanged(int dpi, const RECT* suggested);
    void AddSystemMenuItems();
    void OnActionChanged(TAction& action);
    void OnFindNotice(LPARAM notice);
    void Destroy();

    Win32Application& app_;
    Win32Clipboard clipboard_;
    Win32ViewerChain chain_;
    Win32FileSystem files_;
    Win32ScreenDpi screen_;
    WindowScale scale_;
    Win32SettingDialogFactory dialogs_{nullptr, app_, screen_};
    Win32SaveDialog saveDialog_;
    Win32FindDialog dlgFind_{app_};
    TClipboardAccess access_{clipboard_};
    Win32Memo memClipText_;
    Win32Memo memRireki_;
    Win32ListBox lstClipMode_;
    Win32Timer timEvent_{kTimEventId, kTimEventIntervalMs};
    Win32Timer timKeep_{kTimKeepId, kTimKeepIntervalMs};
    SteadyClock clock_;
    // Before the form, which tells it of every change while it lives.
    FormatWindow formatWindow_{app_, access_, SystemText(), files_, clock_};
    std::unique_ptr<TFrmMain> form_;
    Win32Toolbar atbTop_;
    Win32Toolbar atbRireki_;

    Win32Panel pnlTop_;
    Win32Panel pnlRireki_;
    Win32Splitter splSide_;
    Win32Splitter splMain_;
    TFontDesc windowFont_;
    TFontDesc historyFont_;
    int windowFontDpi_ = kDesignDpi;
    int historyFontDpi_ = kDesignDpi;
    FontHandle windowFontHandle_;
    FontHandle historyFontHandle_;
    FontHandle toolbarFontHandle_;
    TWindowState shownState_ = TWindowState::wsNormal;
    ImageListHandle images_;
    // Designed sizes are for 96 dots per inch; the window scales them to the
    // monitor it is on.
    int Dpi() const { return screen_.PixelsPerInch(); }
    DpiLength pnlTopHeight_{kDesignedPnlTopHeight, kDesignDpi};
    DpiLength lstClipModeWidth_{kDesignedLstClipModeWidth, kDesignDpi};
    bool placing_ = false;  // the settings are moving the window; they lay it out
    bool clampPanesWhenRestored_ = false;
    bool destroyed_ = false;
    Win32FocusMemory focus_;
};
