#include "app/win32/MainFrame.h"

#include <algorithm>
#include <utility>

#include "platform/win32/Win32Font.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32Util.h"
#include "ui/ControlIds.h"
#include "ui/MainLayout.h"

namespace {
// The font as it is drawn at toDpi when it was given at fromDpi.
FontDesc FontAtDpi(FontDesc font, int fromDpi, int toDpi) {
    font.Height = DpiLength{font.Height, fromDpi}.At(toDpi);
    return font;
}

void Place(HWND control, const LayoutBox& box) {
    MoveWindow(control, box.x, box.y, box.width, box.height, TRUE);
}

HWND Child(const wchar_t* cls, DWORD style, DWORD exStyle, HWND parent, int id) {
    return CreateWindowExW(exStyle, cls, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

// Whether enough of the caption of a window at r to take hold of lies on the
// work area of the monitor nearest to it.
bool CaptionReachable(const RECT& r) {
    const int frame = GetSystemMetrics(SM_CYSIZEFRAME), captionHeight = GetSystemMetrics(SM_CYCAPTION);
    const RECT caption{r.left + frame, r.top + frame, r.right - frame, r.top + frame + captionHeight};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&caption, MONITOR_DEFAULTTONEAREST), &monitor)) return true;
    RECT onScreen{};
    if (!IntersectRect(&onScreen, &caption, &monitor.rcWork)) return false;
    constexpr int kGrip = 48;
    return onScreen.right - onScreen.left >= std::min<LONG>(kGrip, caption.right - caption.left) &&
           onScreen.bottom - onScreen.top >= captionHeight / 2;
}
}  // namespace

// ---- Controls ----------------------------------------------------------------

void MainFrame::CreateControls(HWND window, const std::vector<Toolbar::Item>& atbTopItems,
                               const std::vector<Toolbar::Item>& atbRirekiItems) {
    window_ = window;
    MainControls& c = controls_;
    const int dpi = WindowDpi(Handle());
    screen_.SetPixelsPerInch(dpi);
    windowFont_ = kDesignedWindowFont.At(dpi);
    historyFont_ = kDesignedMemRirekiFont.At(dpi);
    windowFontDpi_ = historyFontDpi_ = dpi;
    // The toolbars keep the designed font whatever the window's becomes.
    toolbarFontHandle_ = CreateFontFromDesc(DesignedWindowFont(dpi));
    images_ = CreatePictureList(dpi);

    c.atbTop.Create(Handle(), kIdAtbTop, images_.Get(), toolbarFontHandle_.Get(), atbTopItems);
    c.atbRireki.Create(Handle(), kIdAtbRireki, images_.Get(), toolbarFontHandle_.Get(), atbRirekiItems);

    c.pnlTop.Create(app_, Handle(), kIdPnlTop);
    c.pnlRireki.Create(app_, Handle(), kIdPnlRireki);
    // splMain sets pnlTop's height; the history panel keeps at least 30 pixels.
    c.splMain.Create(app_, Handle(), kIdSplMain,
                     {SplitterAxis::Y, SplitterPane::Before, false, true, [this] { return GetPnlTopHeight(); },
                      [this] {
                          RECT client{};
                          GetClientRect(Handle(), &client);
                          return PnlTopMaxHeight(client.bottom, Dpi());
                      },
                      [this](int size) { SetPnlTopHeight(size); }, [this] { return SplitterMinimum(Dpi()); }});

    const DWORD memoStyle = WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                            ES_AUTOVSCROLL | ES_NOHIDESEL;
    c.lstClipMode.Attach(Child(L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                               WS_EX_CLIENTEDGE, c.pnlTop.Handle(), kIdLstClipMode));
    c.memClipText.Attach(
        Child(L"EDIT", memoStyle | ES_READONLY, WS_EX_CLIENTEDGE, c.pnlTop.Handle(), kIdMemClipText));
    // splSide sets the format list's width; 30 pixels or less hides the list.
    c.splSide.Create(app_, c.pnlTop.Handle(), kIdSplSide,
                     {SplitterAxis::X, SplitterPane::After, true, false, [this] { return GetLstClipModeWidth(); },
                      [this] {
                          // pnlTop is as wide as the client area, and this holds
                          // before a new size is laid out.
                          RECT client{};
                          GetClientRect(Handle(), &client);
                          return LstClipModeMaxWidth(client.right, Dpi());
                      },
                      [this](int size) { SetLstClipModeWidth(size); }, [this] { return SplitterMinimum(Dpi()); }});
    c.memRireki.Attach(
        Child(L"EDIT", memoStyle | ES_WANTRETURN, WS_EX_CLIENTEDGE, c.pnlRireki.Handle(), kIdMemRireki));
    ApplyFonts();
}

void MainFrame::Show(int showCommand) {
    int command = shownState_ == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    if (showCommand == SW_SHOWMAXIMIZED || showCommand == SW_SHOWMINNOACTIVE) command = showCommand;
    ShowWindow(Handle(), command);
    // A window started minimized has its size only when first restored.
    if (IsZoomed(Handle()))
        ClampPanes();
    else if (IsIconic(Handle()))
        clampPanesWhenRestored_ = true;
    UpdateWindow(Handle());
}

void MainFrame::Resized(WPARAM sizeKind) {
    if (placing_) return;
    if (sizeKind != SIZE_MINIMIZED && std::exchange(clampPanesWhenRestored_, false))
        ClampPanes();
    else
        Layout();
}

void MainFrame::Layout() {
    RECT client{};
    GetClientRect(Handle(), &client);
    const int dpi = Dpi();
    const MainLayout l =
        LayOutMainWindow(client.right, client.bottom, pnlTopHeight_.At(dpi), lstClipModeWidth_.At(dpi), dpi);
    const MainControls& c = controls_;
    Place(c.atbTop.Handle(), l.atbTop);
    Place(c.pnlTop.Handle(), l.pnlTop);
    Place(c.splMain.Handle(), l.splMain);
    Place(c.atbRireki.Handle(), l.atbRireki);
    Place(c.pnlRireki.Handle(), l.pnlRireki);
    Place(c.lstClipMode.Handle(), l.lstClipMode);
    Place(c.splSide.Handle(), l.splSide);
    Place(c.memClipText.Handle(), l.memClipText);
    Place(c.memRireki.Handle(), l.memRireki);
}

// ---- Scale -------------------------------------------------------------------

// Everything drawn in pixels follows the new scale: pictures, bars and panes.
// The fonts (ApplyFonts), the window's own rectangle and the layout are the
// caller's.
bool MainFrame::AdoptDpi(int dpi) {
    if (dpi <= 0 || dpi == Dpi() || !images_) return false;
    screen_.SetPixelsPerInch(dpi);
    ImageListHandle images = CreatePictureList(dpi);
    FontHandle toolbarFont = CreateFontFromDesc(DesignedWindowFont(dpi));
    controls_.atbTop.SetLook(images.Get(), toolbarFont.Get());
    controls_.atbRireki.SetLook(images.Get(), toolbarFont.Get());
    // The old ones go only now that no toolbar draws with them.
    images_ = std::move(images);
    toolbarFontHandle_ = std::move(toolbarFont);
    return true;
}

void MainFrame::DpiChanged(int dpi, const RECT* suggested) {
    scale_.Changed(dpi);
    if (AdoptDpi(dpi)) ApplyFonts();
    // While the settings place the window, their rectangle is the one to keep.
    if (suggested && !placing_) TakeSuggestedRect(Handle(), *suggested);
    Layout();
}

// ---- Placement ---------------------------------------------------------------

void MainFrame::KeepWithinReach() {
    RECT r = OuterRect();
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= GetSystemMetrics(SM_CXMINTRACK) || height <= GetSystemMetrics(SM_CYMINTRACK)) {
        // At the scale the stored placement took the window to.
        const LayoutBox designed = DesignedClient(Dpi());
        const SIZE size = OuterSizeForClient(designed.width, designed.height, GetWindowLongW(Handle(), GWL_STYLE),
                                             GetWindowLongW(Handle(), GWL_EXSTYLE), Dpi());
        width = size.cx;
        height = size.cy;
    } else if (CaptionReachable(r)) {
        return;
    }
    MoveOuter(KeptOnWorkArea({r.left, r.top, r.left + width, r.top + height}));
}

void MainFrame::MoveOuter(const RECT& r) {
    placing_ = true;
    SetWindowPos(Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    placing_ = false;
    // A hidden window moved to another monitor need not be told of its scale.
    AdoptDpi(scale_.Of(Handle()));
}

TWindowState MainFrame::GetWindowState() const {
    if (IsIconic(Handle())) return TWindowState::wsMinimized;
    if (IsZoomed(Handle())) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

RECT MainFrame::OuterRect() const {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return r;
}

void MainFrame::SetStayOnTop(bool on) {
    SetWindowPos(Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Settings ----------------------------------------------------------------

FrameSettings MainFrame::Current() const {
    const RECT r = OuterRect();
    return {
        .Form = {GetWindowState(), r.left, r.top, r.right - r.left, r.bottom - r.top},
        .Font = FontInPoints::Of(GetFont(), Dpi()),
        .MemRirekiFont = FontInPoints::Of(GetMemRirekiFont(), Dpi()),
        .PnlTopHeight = GetPnlTopHeight(),
        .LstClipModeWidth = GetLstClipModeWidth(),
        .FormatWindow = formatWindow_.Placement(),
        .ChangeLogWindow = changeLogWindow_.Placement(),
    };
}

void MainFrame::Apply(const FrameSettings& settings) {
    // Given while the window is still hidden: the state takes effect when shown.
    shownState_ = settings.Form.State;
    formatWindow_.SetPlacement(settings.FormatWindow);
    changeLogWindow_.SetPlacement(settings.ChangeLogWindow);
    const bool normal = shownState_ == TWindowState::wsNormal;
    if (normal) {
        const FormPlacement& p = settings.Form;
        MoveOuter({p.Left, p.Top, p.Left + p.Width, p.Top + p.Height});
        KeepWithinReach();
    }
    // Points, sizes and panes are taken at the scale the window landed at.
    windowFont_ = settings.Font.At(Dpi());
    historyFont_ = settings.MemRirekiFont.At(Dpi());
    windowFontDpi_ = historyFontDpi_ = Dpi();
    ApplyFonts();
    if (normal) {
        SetPanes(settings.PnlTopHeight, settings.LstClipModeWidth);
    } else {
        // A maximized window's panes are judged once it has its full size.
        pnlTopHeight_ = {settings.PnlTopHeight, Dpi()};
        lstClipModeWidth_ = {settings.LstClipModeWidth, Dpi()};
        Layout();
    }
}

// ---- Fonts -------------------------------------------------------------------

// Each font is kept as it was given, with the scale it was given at.
FontDesc MainFrame::GetFont() const { return FontAtDpi(windowFont_, windowFontDpi_, Dpi()); }

FontDesc MainFrame::GetMemRirekiFont() const { return FontAtDpi(historyFont_, historyFontDpi_, Dpi()); }

void MainFrame::SetFonts(const FontDesc& font, const FontDesc& memRirekiFont) {
    windowFont_ = font;
    historyFont_ = memRirekiFont;
    windowFontDpi_ = historyFontDpi_ = Dpi();
    ApplyFonts();
}

void MainFrame::ApplyFonts() {
    MainControls& c = controls_;
    windowFontHandle_ = CreateFontFromDesc(GetFont());
    for (HWND h : {c.lstClipMode.Handle(), c.memClipText.Handle(), c.pnlTop.Handle(), c.pnlRireki.Handle()})
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(windowFontHandle_.Get()), TRUE);
    // Items as tall as the font's full cell, so descenders and underscores show.
    TEXTMETRICW metrics{};
    {
        const WindowDC dc(c.lstClipMode.Handle());
        const SelectedObject font(dc.Get(), windowFontHandle_.Get());
        GetTextMetricsW(dc.Get(), &metrics);
    }
    SendMessageW(c.lstClipMode.Handle(), LB_SETITEMHEIGHT, 0, metrics.tmHeight + metrics.tmExternalLeading + 1);
    historyFontHandle_ = CreateFontFromDesc(GetMemRirekiFont());
    SendMessageW(c.memRireki.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(historyFontHandle_.Get()), TRUE);
    // The text colour of a font follows the font's own colour.
    c.memClipText.SetTextColor(windowFont_.Color);
    c.lstClipMode.SetTextColor(windowFont_.Color);
    c.memRireki.SetTextColor(historyFont_.Color);
    InvalidateRect(Handle(), nullptr, TRUE);
}

// ---- Panes -------------------------------------------------------------------

int MainFrame::GetPnlTopHeight() const { return pnlTopHeight_.At(Dpi()); }

void MainFrame::SetPnlTopHeight(int height) {
    pnlTopHeight_ = {height, Dpi()};
    Layout();
}

int MainFrame::GetLstClipModeWidth() const { return lstClipModeWidth_.At(Dpi()); }

void MainFrame::SetLstClipModeWidth(int width) {
    lstClipModeWidth_ = {width, Dpi()};
    Layout();
}

void MainFrame::SetPanes(int pnlTopHeight, int lstClipModeWidth) {
    pnlTopHeight_ = {controls_.splMain.ClampedSize(pnlTopHeight), Dpi()};
    lstClipModeWidth_ = {controls_.splSide.ClampedSize(lstClipModeWidth), Dpi()};
    Layout();
}
