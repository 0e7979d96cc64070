#pragma once
// The main window's frame as its settings see it: placement on the monitors,
// the scale it is drawn at, the two fonts and the panes of its controls.
#include <windows.h>

#include <vector>

#include "app/win32/ChangeLogWindow.h"
#include "app/win32/FormatWindow.h"
#include "app/win32/Panel.h"
#include "app/win32/Splitter.h"
#include "app/win32/Toolbar.h"
#include "platform/Dpi.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Controls.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32ScreenDpi.h"
#include "settings/UIniFrmMain.h"

// The child windows of the main window, as the form names them.
struct MainControls {
    Toolbar atbTop;
    Toolbar atbRireki;
    Panel pnlTop;
    Panel pnlRireki;
    Splitter splSide;
    Splitter splMain;
    Win32Memo memClipText;
    Win32Memo memRireki;
    Win32ListBox lstClipMode;
};

class MainFrame final : public IMainWindowSettings {
public:
    MainFrame(Win32Application& app, Win32ScreenDpi& screen, FormatWindow& formatWindow,
              ChangeLogWindow& changeLogWindow)
        : app_(app), screen_(screen), formatWindow_(formatWindow), changeLogWindow_(changeLogWindow) {}

    MainControls& Controls() { return controls_; }

    // Creates the child windows of window, at its scale, with the designed
    // fonts and panes; the toolbars get these buttons.
    void CreateControls(HWND window, const std::vector<Toolbar::Item>& atbTopItems,
                        const std::vector<Toolbar::Item>& atbRirekiItems);
    // Shows the window in the state the settings gave (or the one asked for
    // at start: maximized, minimized without activation).
    void Show(int showCommand);
    // WM_SIZE and WM_DPICHANGED.
    void Resized(WPARAM sizeKind);
    void DpiChanged(int dpi, const RECT* suggested);

    // The window's part of the settings, as it has them and all at once.
    FrameSettings Current() const override;
    void Apply(const FrameSettings& settings) override;
    // Fonts in pixels of the monitor the window is on now.
    FontDesc GetFont() const override;
    FontDesc GetMemRirekiFont() const override;
    void SetFonts(const FontDesc& font, const FontDesc& memRirekiFont) override;
    void SetStayOnTop(bool on) override;

private:
    HWND Handle() const { return window_; }
    // Designed sizes are for 96 dots per inch; the window scales them to the
    // monitor it is on.
    int Dpi() const { return screen_.PixelsPerInch(); }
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
    void Layout();
    void ApplyFonts();
    bool AdoptDpi(int dpi);  // false when nothing changed

    Win32Application& app_;
    Win32ScreenDpi& screen_;
    FormatWindow& formatWindow_;
    ChangeLogWindow& changeLogWindow_;
    HWND window_ = nullptr;
    WindowScale scale_;
    MainControls controls_;
    FontDesc windowFont_;
    FontDesc historyFont_;
    int windowFontDpi_ = kDesignDpi;
    int historyFontDpi_ = kDesignDpi;
    FontHandle windowFontHandle_;
    FontHandle historyFontHandle_;
    FontHandle toolbarFontHandle_;
    ImageListHandle images_;
    TWindowState shownState_ = TWindowState::wsNormal;
    DpiLength pnlTopHeight_{kDesignedPnlTopHeight, kDesignDpi};
    DpiLength lstClipModeWidth_{kDesignedLstClipModeWidth, kDesignDpi};
    bool placing_ = false;  // the settings are moving the window; they lay it out
    bool clampPanesWhenRestored_ = false;
};
