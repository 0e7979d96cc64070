#include "app/win32/MainWindow.h"

#include <commctrl.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Guard.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Util.h"
#include "ui/ControlIds.h"
#include "ui/MainLayout.h"

namespace {
// The history's designed font size.
constexpr int kHistoryFontPoints = 9;

// The font as it is drawn at toDpi when it was given at fromDpi.
TFontDesc FontAtDpi(TFontDesc font, int fromDpi, int toDpi) {
    font.Height = DpiLength{font.Height, fromDpi}.At(toDpi);
    return font;
}

void Place(HWND control, const LayoutBox& box) {
    MoveWindow(control, box.x, box.y, box.width, box.height, TRUE);
}

// The window-wide shortcut keys; each runs its action's command.
AcceleratorHandle CreateShortcuts() {
    std::vector<ACCEL> keys;
    for (const TActionRow& row : ActionRows()) {
        if (!row.shortcut.key) continue;
        const BYTE modifiers = (row.shortcut.ctrl ? FCONTROL : 0) | (row.shortcut.shift ? FSHIFT : 0);
        keys.push_back({static_cast<BYTE>(FVIRTKEY | modifiers), row.shortcut.key, static_cast<WORD>(row.command)});
    }
    return AcceleratorHandle(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
}

// The buttons of one toolbar, in the order of the action rows.
std::vector<Win32Toolbar::Item> ToolbarItems(TFrmMain& form, TToolbarId toolbar) {
    std::vector<Win32Toolbar::Item> items;
    for (const TActionRow& row : ActionRows()) {
        if (row.toolbar != toolbar) continue;
        if (row.separatorBefore) items.push_back({nullptr, false});
        items.push_back({form.FindAction(row.command), row.showCaption});
    }
    return items;
}

HWND Child(const wchar_t* cls, DWORD style, DWORD exStyle, HWND parent, int id) {
    return CreateWindowExW(exStyle, cls, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

}  // namespace

MainWindow::MainWindow(Win32Application& app) : app_(app) {}

MainWindow::~MainWindow() = default;

void MainWindow::DescribeClass(WNDCLASSEXW& wc) {
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainWindowClass;
    wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
    // Loaded once, with the class; given back at exit, when no window is left.
    static const IconHandle smallIcon(
        static_cast<HICON>(LoadImageW(wc.hInstance, L"MAINICON", IMAGE_ICON, 16, 16, 0)));
    wc.hIconSm = smallIcon.Get();
}

void MainWindow::Create() {
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
    // Sized for the system's scale; the monitor the window lands on may have
    // another.
    const int systemDpi = SystemDpi();
    const LayoutBox client = DesignedClient(systemDpi);
    const SIZE outer = OuterSizeForClient(client.width, client.height, style, exStyle, systemDpi);
    CreateWindowFor(app_, exStyle, W(kApplicationTitle), style, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy,
                    nullptr, 0);
    if (Dpi() != systemDpi) {
        const LayoutBox designed = DesignedClient(Dpi());
        const SIZE size = OuterSizeForClient(designed.width, designed.height, style, exStyle, Dpi());
        SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    app_.SetMainWindow(Handle());
    app_.SetShortcuts(Handle(), CreateShortcuts());
    Guarded([&] { form_->FormCreate(); });
}

void MainWindow::Show(int showCommand) {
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

// ---- Placement ---------------------------------------------------------------

namespace {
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

void MainWindow::KeepWithinReach() {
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

void MainWindow::SetPanes(int pnlTopHeight, int lstClipModeWidth) {
    pnlTopHeight_ = {splMain_.ClampedSize(pnlTopHeight), Dpi()};
    lstClipModeWidth_ = {splSide_.ClampedSize(lstClipModeWidth), Dpi()};
    Layout();
}

void MainWindow::CreateControls() {
    clipboard_.SetOwner(Handle());
    chain_.SetWindow(Handle());
    const int dpi = WindowDpi(Handle());
    screen_.SetPixelsPerInch(dpi);
    windowFont_ = DesignedWindowFont(dpi);
    historyFont_ = {u"ＭＳ ゴシック", FontHeightFromPoints(kHistoryFontPoints, dpi), SHIFTJIS_CHARSET, clWindowText};
    windowFontDpi_ = historyFontDpi_ = dpi;
    // The toolbars keep the designed font whatever the window's becomes.
    toolbarFontHandle_ = CreateFontFromDesc(DesignedWindowFont(dpi));

    dialogs_.SetOwner(Handle());
    saveDialog_.SetOwner(Handle());
    dlgFind_.SetOwner(Handle());
    form_ = std::make_unique<TFrmMain>(
        TFrmMainServices{app_, access_, chain_, SystemText(), files_, screen_, dialogs_, saveDialog_, clock_},
        TFrmMainControls{*this, memClipText_, lstClipMode_, memRireki_, timEvent_, dlgFind_, timKeep_, formatWindow_});
    formatWindow_.SetOwner(Handle());
    for (TAction* action : form_->Actions())
        action->OnChange = [this](TAction& a) { OnActionChanged(a); };
    AddSystemMenuItems();

    images_ = CreatePictureList(dpi);

    atbTop_.Create(Handle(), kIdAtbTop, images_.Get(), toolbarFontHandle_.Get(), ToolbarItems(*form_, TToolbarId::Top));
    atbRireki_.Create(Handle(), kIdAtbRireki, images_.Get(), toolbarFontHandle_.Get(),
                      ToolbarItems(*form_, TToolbarId::Rireki));

    pnlTop_.Create(app_, Handle(), kIdPnlTop);
    pnlRireki_.Create(app_, Handle(), kIdPnlRireki);
    // splMain sets pnlTop's height; the history panel keeps at least 30 pixels.
    splMain_.Create(app_, Handle(), kIdSplMain,
                    {SplitterAxis::Y, SplitterPane::Before, false, true, [this] { return GetPnlTopHeight(); },
                     [this] {
                         RECT client{};
                         GetClientRect(Handle(), &client);
                         return PnlTopMaxHeight(client.bottom, Dpi());
                     },
                     [this](int size) { SetPnlTopHeight(size); }, [this] { return SplitterMinimum(Dpi()); }});

    const DWORD memoStyle = WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                            ES_AUTOVSCROLL | ES_NOHIDESEL;
    lstClipMode_.Attach(Child(L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                              WS_EX_CLIENTEDGE, pnlTop_.Handle(), kIdLstClipMode));
    memClipText_.Attach(Child(L"EDIT", memoStyle | ES_READONLY, WS_EX_CLIENTEDGE, pnlTop_.Handle(), kIdMemClipText));
    // splSide sets the format list's width; 30 pixels or less hides the list.
    splSide_.Create(app_, pnlTop_.Handle(), kIdSplSide,
                    {SplitterAxis::X, SplitterPane::After, true, false, [this] { return GetLstClipModeWidth(); },
                     [this] {
                         // pnlTop is as wide as the client area, and this holds
                         // before a new size is laid out.
                         RECT client{};
                         GetClientRect(Handle(), &client);
                         return LstClipModeMaxWidth(client.right, Dpi());
                     },
                     [this](int size) { SetLstClipModeWidth(size); }, [this] { return SplitterMinimum(Dpi()); }});
    memRireki_.Attach(Child(L"EDIT", memoStyle | ES_WANTRETURN, WS_EX_CLIENTEDGE, pnlRireki_.Handle(), kIdMemRireki));
    timEvent_.Attach(Handle());
    timKeep_.Attach(Handle());

    ApplyFonts();
    SubclassControl(memClipText_.Handle(), kIdMemClipText);
    SubclassControl(memRireki_.Handle(), kIdMemRireki);
    SubclassControl(lstClipMode_.Handle(), kIdLstClipMode);
}

void MainWindow::Layout() {
    RECT client{};
    GetClientRect(Handle(), &client);
    const int dpi = Dpi();
    const MainLayout l =
        LayOutMainWindow(client.right, client.bottom, pnlTopHeight_.At(dpi), lstClipModeWidth_.At(dpi), dpi);
    Place(atbTop_.Handle(), l.atbTop);
    Place(pnlTop_.Handle(), l.pnlTop);
    Place(splMain_.Handle(), l.splMain);
    Place(atbRireki_.Handle(), l.atbRireki);
    Place(pnlRireki_.Handle(), l.pnlRireki);
    Place(lstClipMode_.Handle(), l.lstClipMode);
    Place(splSide_.Handle(), l.splSide);
    Place(memClipText_.Handle(), l.memClipText);
    Place(memRireki_.Handle(), l.memRireki);
}

// Everything drawn in pixels follows the new scale: pictures, bars and panes.
// The fonts (ApplyFonts), the window's own rectangle and the layout are the
// caller's.
bool MainWindow::AdoptDpi(int dpi) {
    if (dpi <= 0 || dpi == Dpi() || !form_) return false;
    screen_.SetPixelsPerInch(dpi);
    ImageListHandle images = CreatePictureList(dpi);
    FontHandle toolbarFont = CreateFontFromDesc(DesignedWindowFont(dpi));
    atbTop_.SetLook(images.Get(), toolbarFont.Get());
    atbRireki_.SetLook(images.Get(), toolbarFont.Get());
    // The old ones go only now that no toolbar draws with them.
    images_ = std::move(images);
    toolbarFontHandle_ = std::move(toolbarFont);
    return true;
}

void MainWindow::OnDpiChanged(int dpi, const RECT* suggested) {
    scale_.Changed(dpi);
    if (AdoptDpi(dpi)) ApplyFonts();
    // While the settings place the window, their rectangle is the one to keep.
    if (suggested && !placing_)
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
}

// ---- Settings ----------------------------------------------------------------

TWindowState MainWindow::GetWindowState() const {
    if (IsIconic(Handle())) return TWindowState::wsMinimized;
    if (IsZoomed(Handle())) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

RECT MainWindow::OuterRect() const {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return r;
}

TMainWindowSettings MainWindow::Current() const {
    const RECT r = OuterRect();
    return {
        .Form = {GetWindowState(), r.left, r.top, r.right - r.left, r.bottom - r.top},
        .Font = TFontInPoints::Of(GetFont(), Dpi()),
        .MemRirekiFont = TFontInPoints::Of(GetMemRirekiFont(), Dpi()),
        .PnlTopHeight = GetPnlTopHeight(),
        .LstClipModeWidth = GetLstClipModeWidth(),
        .FormatWindow = formatWindow_.Placement(),
    };
}

void MainWindow::Apply(const TMainWindowSettings& settings) {
    // Given while the window is still hidden: the state takes effect when shown.
    shownState_ = settings.Form.State;
    formatWindow_.SetPlacement(settings.FormatWindow);
    const bool normal = shownState_ == TWindowState::wsNormal;
    if (normal) {
        const TFormPlacement& p = settings.Form;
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

void MainWindow::MoveOuter(const RECT& r) {
    placing_ = true;
    SetWindowPos(Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    placing_ = false;
    // A hidden window moved to another monitor need not be told of its scale.
    AdoptDpi(scale_.Of(Handle()));
}

// Each font is kept as it was given, with the scale it was given at.
TFontDesc MainWindow::GetFont() const { return FontAtDpi(windowFont_, windowFontDpi_, Dpi()); }

TFontDesc MainWindow::GetMemRirekiFont() const { return FontAtDpi(historyFont_, historyFontDpi_, Dpi()); }

void MainWindow::SetFonts(const TFontDesc& font, const TFontDesc& memRirekiFont) {
    windowFont_ = font;
    historyFont_ = memRirekiFont;
    windowFontDpi_ = historyFontDpi_ = Dpi();
    ApplyFonts();
}

void MainWindow::ApplyFonts() {
    windowFontHandle_ = CreateFontFromDesc(GetFont());
    for (HWND h : {lstClipMode_.Handle(), memClipText_.Handle(), pnlTop_.Handle(), pnlRireki_.Handle()})
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(windowFontHandle_.Get()), TRUE);
    // Items as tall as the font's full cell, so descenders and underscores show.
    TEXTMETRICW metrics{};
    {
        const WindowDC dc(lstClipMode_.Handle());
        const SelectedObject font(dc.Get(), windowFontHandle_.Get());
        GetTextMetricsW(dc.Get(), &metrics);
    }
    SendMessageW(lstClipMode_.Handle(), LB_SETITEMHEIGHT, 0, metrics.tmHeight + metrics.tmExternalLeading + 1);
    historyFontHandle_ = CreateFontFromDesc(GetMemRirekiFont());
    SendMessageW(memRireki_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(historyFontHandle_.Get()), TRUE);
    InvalidateRect(Handle(), nullptr, TRUE);
}

int MainWindow::GetPnlTopHeight() const { return pnlTopHeight_.At(Dpi()); }

void MainWindow::SetPnlTopHeight(int height) {
    pnlTopHeight_ = {height, Dpi()};
    Layout();
}

int MainWindow::GetLstClipModeWidth() const { return lstClipModeWidth_.At(Dpi()); }

void MainWindow::SetLstClipModeWidth(int width) {
    lstClipModeWidth_ = {width, Dpi()};
    Layout();
}

void MainWindow::SetStayOnTop(bool on) {
    SetWindowPos(Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The text colour of a font follows the font's own colour.
HBRUSH MainWindow::ControlColors(HDC dc, HWND control) {
    const TFontDesc& font = control == memRireki_.Handle() ? historyFont_ : windowFont_;
    SetTextColor(dc, ColorFromDesc(font.Color));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}

// Below a separator, after the system's own items.
void MainWindow::AddSystemMenuItems() {
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    bool first = true;
    for (const TActionRow& row : ActionRows()) {
        if (!row.systemMenu) continue;
        if (std::exchange(first, false)) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        const std::u16string caption(row.caption);
        AppendMenuW(menu, MF_STRING, SystemMenuId(row.command), W(caption));
    }
}

void MainWindow::OnActionChanged(TAction& action) {
    atbTop_.Update(action);
    atbRireki_.Update(action);
    // An action that is no item of the system menu is not found there.
    CheckMenuItem(GetSystemMenu(Handle(), FALSE), SystemMenuId(action.CommandId),
                  MF_BYCOMMAND | (action.Checked() ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::OnFindNotice(LPARAM notice) {
    TFindQuery query;
    switch (dlgFind_.Read(notice, query)) {
        case Win32FindDialog::Notice::FindNext:
            form_->dlgFindFind(query);
            break;
        case Win32FindDialog::Notice::Closed:
            // Back to the history, where the match is.
            focus_.Keep(memRireki_.Handle());
            SetFocus(memRireki_.Handle());
            break;
        case Win32FindDialog::Notice::None:
            break;
    }
}

void MainWindow::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Guarded([&] { form_->FormDestroy(); });
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == Win32FindDialog::Message() && message != 0) {
        OnFindNotice(lParam);
        return 0;
    }
    switch (message) {
        case WM_CREATE:
            CreateControls();
            return 0;
        case WM_SIZE:
            if (placing_) return 0;
            if (wParam != SIZE_MINIMIZED && std::exchange(clampPanesWhenRestored_, false))
                ClampPanes();
            else
                Layout();
            return 0;
        case WM_DPICHANGED:
            // Both words carry the same value.
            OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_ACTIVATE:
            focus_.Activated(Handle(), wParam);
            break;
        case WM_SETFOCUS:
            // The window itself takes no keys: the focus goes on to a control.
            if (HWND target = focus_.Kept() ? focus_.Kept() : GetNextDlgTabItem(Handle(), nullptr, FALSE))
                SetFocus(target);
            return 0;
        case WM_DRAWCLIPBOARD: {
            LRESULT r = DefWindowProcW(Handle(), message, wParam, lParam);
            Guarded([&] { form_->Watcher().WMDrawClipboard(); });
            return r;
        }
        case WM_CLIPBOARDUPDATE:
            form_->Watcher().WMClipboardUpdate();
            return 0;
        case WM_CHANGECBCHAIN:
            return form_->Watcher().WMChangeCBChain(reinterpret_cast<WindowHandle>(wParam),
                                                    static_cast<WindowHandle>(lParam));
        case WM_TIMER:
            if (wParam == timEvent_.Id()) {
                form_->Watcher().timEventTimer();
                return 0;
            }
            if (wParam == timKeep_.Id()) {
                form_->timKeepTimer();
                return 0;
            }
            break;
        case WM_SYSCOMMAND: {
            // The system keeps the low four bits of its own commands.
            const UINT_PTR id = wParam & 0xFFF0;
            TAction* action = id < SC_SIZE && form_ ? form_->FindAction(static_cast<int>(id >> 4)) : nullptr;
            if (!action) break;
            Guarded([&] { action->Execute(); });
            OnActionChanged(*action);
            return 0;
        }
        case WM_COMMAND:
            // The user's typing, undo, cut and paste in the history.
            if (HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == memRireki_.Handle()) {
                if (form_) form_->HistoryChanged();
                return 0;
            }
            if (HIWORD(wParam) == LBN_DBLCLK && reinterpret_cast<HWND>(lParam) == lstClipMode_.Handle()) {
                if (form_) Guarded([&] { form_->actShowFormat.Execute(); });
                return 0;
            }
            if (TAction* action = form_ ? form_->FindAction(LOWORD(wParam)) : nullptr) {
                Guarded([&] { action->Execute(); });
                // A check button toggles itself: show the action's state instead.
                OnActionChanged(*action);
                return 0;
            }
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (atbTop_.HandleTooltip(header) || atbRireki_.HandleTooltip(header)) return 0;
            break;
        }
        case WM_SETCURSOR:
            if (app_.KeepBusyCursor()) return TRUE;
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX: {
            HWND control = reinterpret_cast<HWND>(lParam);
            if (control == memClipText_.Handle() || control == memRireki_.Handle() ||
                control == lstClipMode_.Handle())
                return reinterpret_cast<LRESULT>(ControlColors(reinterpret_cast<HDC>(wParam), control));
            break;
        }
        case WM_CLOSE:
            Guarded([&] { form_->FormClose(); });
            DestroyWindow(Handle());
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) {
                Guarded([&] { form_->KeepHistoryNow(); });
                // The session ends from inside this message: save, and leave
                // the chain only when the session goes on (an installer or an
                // update closing programs), so the viewers after us keep
                // their notices.
                if (lParam & ENDSESSION_CLOSEAPP) Guarded([&] { form_->FormClose(); });
                Destroy();
                ExitProcess(0);
            }
            return 0;
        case WM_POWERBROADCAST:
            if (wParam == PBT_APMSUSPEND) Guarded([&] { form_->KeepHistoryNow(); });
            return TRUE;
        case WM_DESTROY:
            Destroy();
            timEvent_.SetEnabled(false);
            timKeep_.SetEnabled(false);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

LRESULT MainWindow::HandleControlMessage(HWND control, UINT_PTR id, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN: {
            if (id == kIdLstClipMode) {
                if (wParam == VK_RETURN) Guarded([&] { form_->actShowFormat.Execute(); });
                break;
            }
            const bool ctrl = GetKeyState(VK_CONTROL) < 0;
            // The memo gets the key whatever the form made of it.
            Guarded([&] {
                if (id == kIdMemClipText)
                    form_->MemClipTextKeyDown(static_cast<std::uint16_t>(wParam), ctrl);
                else
                    form_->MemRirekiKeyDown(static_cast<std::uint16_t>(wParam), ctrl);
            });
            break;
        }
        case WM_SETCURSOR:
            if (app_.KeepBusyCursor()) return TRUE;
            break;
        default:
            break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}
