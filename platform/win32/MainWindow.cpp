/*
 * Builds the main window and turns its messages into calls on the form, which holds the program's
 * behaviour. Create registers the classes and makes the window; WM_CREATE arrives inside that call
 * and makes the form, the toolbars, panels, splitters and edits. Layout then places them from two
 * stored sizes, pnlTopHeight_ and lstClipModeWidth_, which the splitters and the form change
 * through setters. Child notices reach HandleMessage through PanelProc, and keys typed in the
 * edits reach the form through EditProc. Create must come before Show, and Destroy runs the form's
 * cleanup once.
 */
#include "platform/win32/MainWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/Guard.h"
#include "platform/win32/Win32Util.h"
#include "ui/ControlIds.h"

namespace {
const wchar_t kPanelClass[] = L"TPanel";

// Designed sizes at 96 dots per inch.
constexpr int kToolbarHeight = 26;
constexpr int kSplMainHeight = 8;
constexpr int kSplSideWidth = 4;
// Client area only; Create adds the frame with AdjustWindowRectEx.
constexpr int kClientWidth = 469;
constexpr int kClientHeight = 522;
// Starting sizes of the two movable panes. Create scales them into pnlTopHeight_ and
// lstClipModeWidth_, which count from then on.
constexpr int kPnlTopHeight = 159;
constexpr int kLstClipModeWidth = 124;

// A copy of a 32-bit strip enlarged by a whole factor, nearest neighbour.
HBITMAP ScaleStrip(HBITMAP strip, int factor) {
    BITMAP info{};
    // bmBits is filled in only for a DIB section, so the strip has to be loaded with
    // LR_CREATEDIBSECTION.
    GetObjectW(strip, sizeof info, &info);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = info.bmWidth * factor;
    bi.bmiHeader.biHeight = info.bmHeight * factor;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP scaled = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!scaled || !info.bmBits) return strip;
    const auto* src = static_cast<const std::uint32_t*>(info.bmBits);
    auto* dst = static_cast<std::uint32_t*>(bits);
    const int w = info.bmWidth * factor, h = info.bmHeight * factor;
    // Integer division repeats each source pixel factor times both ways: with factor 2, columns 4
    // and 5 both read source column 2. Rows of 32-bit pixels have no padding, so the width serves
    // as the stride.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dst[y * w + x] = src[(y / factor) * info.bmWidth + x / factor];
    // The strip passed in is used up here; the caller deletes whichever bitmap it gets back.
    DeleteObject(strip);
    return scaled;
}

// The window-wide shortcut keys; each runs its action's command.
const ACCEL kShortcuts[] = {
    {FCONTROL | FVIRTKEY, 'S', cmdSave},
    {FCONTROL | FVIRTKEY, 'F', cmdFind},
    {FVIRTKEY, VK_F3, cmdFindNext},
    {FSHIFT | FVIRTKEY, VK_F3, cmdFindPrev},
};

// Made with no size, since Layout places the children. The id travels in the menu parameter and
// comes back in the low word of WM_COMMAND.
HWND Child(const wchar_t* cls, DWORD style, DWORD exStyle, HWND parent, int id) {
    return CreateWindowExW(exStyle, cls, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

}  // namespace

MainWindow::MainWindow(Win32Application& app) : app_(app) {}

MainWindow::~MainWindow() {
    // Null when the IMGMAIN strip could not be loaded.
    if (images_) ImageList_Destroy(images_);
}

void MainWindow::Create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class background may be a system colour index plus one instead of a brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpfnWndProc = &WindowProc;
    wc.lpszClassName = kMainWindowClass;
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 16, 16, 0));
    RegisterClassExW(&wc);
    // The panels' class reuses the structure, with its own procedure and no icons.
    wc.lpfnWndProc = &PanelProc;
    wc.lpszClassName = kPanelClass;
    wc.hIcon = wc.hIconSm = nullptr;
    RegisterClassExW(&wc);

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
    HDC screen = GetDC(nullptr);
    // Must be known before the first Scale below, and before CreateControls computes the font
    // heights.
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    pnlTopHeight_ = Scale(kPnlTopHeight);
    lstClipModeWidth_ = Scale(kLstClipModeWidth);
    RECT r{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
    // Grows r from the client area to the whole window, so left and top may turn negative; only
    // the differences are used, here and as the designed size below.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    // The last argument hands this to WindowProc. WM_CREATE is handled before the call returns, so
    // the controls and form_ are made by then.
    window_ = CreateWindowExW(exStyle, kMainWindowClass, W(kApplicationTitle), style, CW_USEDEFAULT,
                              CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              instance, this);
    if (!window_) throw Exception(u"ウィンドウを作成できません");
    app_.SetMainWindow(window_);
    app_.SetShortcuts(window_, CreateAcceleratorTableW(const_cast<ACCEL*>(kShortcuts), std::size(kShortcuts)));
    RunGuarded(app_, [&] { form_->FormCreate(); });
    // FormCreate has the window among its controls and may have moved or sized it, so the place is
    // judged only afterwards.
    KeepWithinReach({r.right - r.left, r.bottom - r.top});
    // A maximized window's panes are judged once it has its full size.
    if (shownState_ == TWindowState::wsNormal) ClampPanes();
}

void MainWindow::Show(int showCommand) {
    // The stored state decides unless the caller asks for maximized or minimized without
    // activation; those two requests win.
    int command = shownState_ == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    if (showCommand == SW_SHOWMAXIMIZED || showCommand == SW_SHOWMINNOACTIVE) command = showCommand;
    ShowWindow(window_, command);
    // Only now does a maximized window have its full client area; clamping earlier would cut the
    // panes to the smaller restored size.
    if (IsZoomed(window_)) ClampPanes();
    UpdateWindow(window_);
}

// ---- Placement ---------------------------------------------------------------

namespace {
// Whether enough of the caption of a window at r to take hold of lies on the
// work area of the monitor nearest to it.
bool CaptionReachable(const RECT& r) {
    // The caption lies inside the sizing frame, so the frame is taken off at the left, right and
    // top.
    const int frame = GetSystemMetrics(SM_CYSIZEFRAME), captionHeight = GetSystemMetrics(SM_CYCAPTION);
    const RECT caption{r.left + frame, r.top + frame, r.right - frame, r.top + frame + captionHeight};
    MONITORINFO monitor{sizeof monitor};
    // Without monitor data nothing can be judged, and the window is left where it is.
    if (!GetMonitorInfoW(MonitorFromRect(&caption, MONITOR_DEFAULTTONEAREST), &monitor)) return true;
    RECT onScreen{};
    if (!IntersectRect(&onScreen, &caption, &monitor.rcWork)) return false;
    constexpr int kGrip = 48;
    // At least 48 pixels across and half the caption's height must show; a caption narrower than
    // 48 must show its whole width. With a caption 23 pixels high, 11 rows are enough.
    return onScreen.right - onScreen.left >= std::min<LONG>(kGrip, caption.right - caption.left) &&
           onScreen.bottom - onScreen.top >= captionHeight / 2;
}
}  // namespace

// Corrects a window that is too small to use or out of reach, and leaves others alone. designed is
// the outer size to fall back on.
void MainWindow::KeepWithinReach(SIZE designed) {
    RECT r = OuterRect();
    int width = r.right - r.left, height = r.bottom - r.top;
    // A size at or below the system's minimum counts as unusable. The designed size replaces it,
    // and the position is then checked even if the caption could be reached.
    if (width <= GetSystemMetrics(SM_CXMINTRACK) || height <= GetSystemMetrics(SM_CYMINTRACK)) {
        width = designed.cx;
        height = designed.cy;
    } else if (CaptionReachable(r)) {
        return;
    }
    MONITORINFO monitor{sizeof monitor};
    if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& work = monitor.rcWork;
    // Limiting the size first also keeps the lower bound of the clamps below from passing the
    // upper one, which std::clamp does not allow.
    width = std::min<int>(width, work.right - work.left);
    height = std::min<int>(height, work.bottom - work.top);
    // On a work area from 0 to 1920, a window 500 wide at left 1900 moves to 1420.
    const int left = std::clamp<int>(r.left, work.left, work.right - width);
    const int top = std::clamp<int>(r.top, work.top, work.bottom - height);
    MoveOuter(left, top, width, height);
}

// Passes the stored sizes through the splitters and sets them again, which also lays the window
// out.
void MainWindow::ClampPanes() {
    SetPnlTopHeight(splMain_.ClampedSize(pnlTopHeight_));
    SetLstClipModeWidth(splSide_.ClampedSize(lstClipModeWidth_));
}

// Runs inside WM_CREATE, and the order matters: the toolbars need the form's actions and the
// pictures, the panels must exist before their children, and the fonts and subclasses need the
// finished controls.
void MainWindow::CreateControls() {
    clipboard_.SetOwner(window_);
    chain_.SetWindow(window_);
    // The designed fonts; the window-text colour is system colour 8.
    constexpr std::int32_t clWindowText = static_cast<std::int32_t>(0xFF000008u);
    // A negative height asks for the character height without internal leading: 8 points at 96
    // dots per inch give -11, and 9 points give -12.
    windowFont_ = {u"Tahoma", -MulDiv(8, dpi_, 72), DEFAULT_CHARSET, clWindowText};
    historyFont_ = {u"ＭＳ ゴシック", -MulDiv(9, dpi_, 72), SHIFTJIS_CHARSET, clWindowText};
    // The toolbars keep their own font whatever the window's becomes.
    toolbarFontHandle_ = FontHandle(windowFont_);

    dialogs_.SetOwner(window_);
    saveDialog_.SetOwner(window_);
    dlgFind_.SetOwner(window_);
    // The form gets references to controls that have no window yet; they are attached further
    // down, so its constructor cannot rely on their handles.
    form_ = std::make_unique<TFrmMain>(
        TFrmMainServices{app_, access_, chain_, SystemText(), files_, screen_, dialogs_, saveDialog_},
        TFrmMainControls{*this, memClipText_, lstClipMode_, memRireki_, timEvent_, dlgFind_});
    // Changes made by the form itself reach the toolbars this way, not only those that follow a
    // click.
    for (TAction* action : form_->Actions())
        action->OnChange = [this](TAction& a) { OnActionChanged(a); };

    // The pictures carry their transparency in the alpha channel.
    if (HBITMAP strip = static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), L"IMGMAIN", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
        // Pixel art stays crisp when scaled by a whole factor.
        const int factor = std::max(1, (dpi_ + 48) / 96);
        // The factor rounds to the nearest whole number, halves upwards: 120 dots per inch give 1,
        // 144 give 2 and 240 give 3.
        if (factor > 1) strip = ScaleStrip(strip, factor);
        images_ = ImageList_Create(16 * factor, 16 * factor, ILC_COLOR32, 19, 0);
        // The list cuts the strip into squares of 16 * factor and copies them, so the strip can be
        // deleted at once.
        ImageList_Add(images_, strip, nullptr);
        DeleteObject(strip);
    }

    TFrmMain& f = *form_;
    atbTop_.Create(window_, kIdAtbTop, images_, toolbarFontHandle_.Get(),
                   {{&f.actClear, false}, {nullptr, false}, {&f.actTextRec, true},
                    {&f.actPlanText, true}, {nullptr, false}, {&f.actSetting, false}});
    atbRireki_.Create(window_, kIdAtbRireki, images_, toolbarFontHandle_.Get(),
                      {{&f.actTextCls, false}, {nullptr, false}, {&f.actDelLine, false},
                       {&f.actDelSpc, false}, {&f.actDupDel, false}, {&f.actUCase, false},
                       {&f.actLCase, false}, {&f.actAscSort, false}, {&f.Action1, false},
                       {&f.actGridChg, false}, {nullptr, false}, {&f.actCopy, false}});

    // The panels come first because the list, the edits and splSide are created as their children.
    pnlTop_ = Child(kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, window_, kIdPnlTop);
    pnlRireki_ = Child(kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, window_, kIdPnlRireki);
    // splMain sets pnlTop's height; the history panel keeps at least 30 pixels.
    splMain_.Create(app_, window_, kIdSplMain,
                    {SplitterAxis::Y, SplitterPane::Before, false, true, [this] { return pnlTopHeight_; },
                     [this] {
                         // Worked out when asked, so it follows the window's size: a client height
                         // of 522 at 96 dots per inch leaves 522 - 30 - 52 - 8 = 432.
                         RECT client{};
                         GetClientRect(window_, &client);
                         return client.bottom - 30 - 2 * Scale(kToolbarHeight) - Scale(kSplMainHeight);
                     },
                     [this](int size) { SetPnlTopHeight(size); }});

    // ES_NOHIDESEL keeps a found match visible while the find dialog has the focus.
    const DWORD memoStyle = WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                            ES_AUTOVSCROLL | ES_NOHIDESEL;
    // LBS_NOINTEGRALHEIGHT lets the list keep the exact height Layout gives it instead of
    // shrinking to whole items.
    lstClipMode_.Attach(Child(L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                              WS_EX_CLIENTEDGE, pnlTop_, kIdLstClipMode));
    memClipText_.Attach(Child(L"EDIT", memoStyle | ES_READONLY, WS_EX_CLIENTEDGE, pnlTop_, kIdMemClipText));
    // splSide sets the format list's width; 30 pixels or less hides the list.
    splSide_.Create(app_, pnlTop_, kIdSplSide,
                    {SplitterAxis::X, SplitterPane::After, true, false, [this] { return lstClipModeWidth_; },
                     [this] {
                         RECT panel{};
                         GetClientRect(pnlTop_, &panel);
                         return panel.right - 34;
                     },
                     [this](int size) { SetLstClipModeWidth(size); }});
    memRireki_.Attach(Child(L"EDIT", memoStyle | ES_WANTRETURN, WS_EX_CLIENTEDGE, pnlRireki_, kIdMemRireki));
    timEvent_.Attach(window_);

    // Both calls send messages to the controls, so they must follow the Attach calls.
    SetFont(windowFont_);
    SetMemRirekiFont(historyFont_);
    // The id tells EditProc which edit a key came from, and the last argument carries this.
    SetWindowSubclass(memClipText_.Handle(), &EditProc, kIdMemClipText, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(memRireki_.Handle(), &EditProc, kIdMemRireki, reinterpret_cast<DWORD_PTR>(this));
}

// Stacks the five bands from the top. With the designed sizes at 96 dots per inch, the toolbar
// starts at 0, pnlTop at 26, splMain at 185, the second toolbar at 193 and the history at 219,
// which takes the remaining 303 of 522 pixels. The pane sizes are read, never changed.
void MainWindow::Layout() {
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right, height = client.bottom;
    int y = 0;
    const int toolbarHeight = Scale(kToolbarHeight), splMainHeight = Scale(kSplMainHeight);
    MoveWindow(atbTop_.Handle(), 0, y, width, toolbarHeight, TRUE);
    y += toolbarHeight;
    MoveWindow(pnlTop_, 0, y, width, pnlTopHeight_, TRUE);
    y += pnlTopHeight_;
    MoveWindow(splMain_.Handle(), 0, y, width, splMainHeight, TRUE);
    y += splMainHeight;
    MoveWindow(atbRireki_.Handle(), 0, y, width, toolbarHeight, TRUE);
    y += toolbarHeight;
    // A client area shorter than the bands above gives the history no height instead of a negative
    // one.
    MoveWindow(pnlRireki_, 0, y, width, std::max(0, height - y), TRUE);

    // Inside the panels' 1-pixel bevel.
    const int innerWidth = std::max(0, width - 2), innerTop = std::max(0, pnlTopHeight_ - 2);
    // The list keeps its width at the right edge and the text takes the rest: a width of 469 puts
    // the list at 344 and the splitter at 340, and leaves 339 for the text.
    int listLeft = std::max(1, 1 + innerWidth - lstClipModeWidth_);
    MoveWindow(lstClipMode_.Handle(), listLeft, 1, lstClipModeWidth_, innerTop, TRUE);
    const int splSideWidth = Scale(kSplSideWidth);
    int splLeft = std::max(1, listLeft - splSideWidth);
    MoveWindow(splSide_.Handle(), splLeft, 1, splSideWidth, innerTop, TRUE);
    MoveWindow(memClipText_.Handle(), 1, 1, std::max(0, splLeft - 1), innerTop, TRUE);
    MoveWindow(memRireki_.Handle(), 1, 1, innerWidth, std::max(0, height - y - 2), TRUE);
}

// ---- Settings ----------------------------------------------------------------

TWindowState MainWindow::GetWindowState() const {
    // Asks the window itself, so a state stored by SetWindowState does not show here before Show
    // has applied it.
    if (IsIconic(window_)) return TWindowState::wsMinimized;
    if (IsZoomed(window_)) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void MainWindow::SetWindowState(TWindowState state) {
    // Restored while the window is still hidden: it takes effect when shown.
    shownState_ = state;
}

RECT MainWindow::OuterRect() const {
    // Screen coordinates of the whole window, frame included; the size getters and setters use the
    // same measure.
    RECT r{};
    GetWindowRect(window_, &r);
    return r;
}

int MainWindow::GetWidth() const {
    RECT r = OuterRect();
    return r.right - r.left;
}

int MainWindow::GetHeight() const {
    RECT r = OuterRect();
    return r.bottom - r.top;
}

void MainWindow::MoveOuter(int left, int top, int width, int height) {
    // Changes place and size only: the window neither comes to the front nor takes the focus.
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each of the four setters reads the other three values afresh, so they can be called in any
// order, at the cost of one move each.
void MainWindow::SetTop(int top) { MoveOuter(GetLeft(), top, GetWidth(), GetHeight()); }
void MainWindow::SetLeft(int left) { MoveOuter(left, GetTop(), GetWidth(), GetHeight()); }
void MainWindow::SetWidth(int width) { MoveOuter(GetLeft(), GetTop(), width, GetHeight()); }
void MainWindow::SetHeight(int height) { MoveOuter(GetLeft(), GetTop(), GetWidth(), height); }

void MainWindow::SetFont(const TFontDesc& font) {
    windowFont_ = font;
    windowFontHandle_ = FontHandle(font);
    // The toolbars and the history edit are left out because they have fonts of their own.
    for (HWND h : {lstClipMode_.Handle(), memClipText_.Handle(), pnlTop_, pnlRireki_})
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(windowFontHandle_.Get()), TRUE);
    // Items as tall as the font's full cell, so descenders and underscores show.
    HDC dc = GetDC(lstClipMode_.Handle());
    // The metrics describe the font selected in the context, so the new one goes in for the
    // measurement and the old one back before the release.
    HGDIOBJ old = SelectObject(dc, windowFontHandle_.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(lstClipMode_.Handle(), dc);
    // A cell 13 pixels high without external leading gives items of 14.
    SendMessageW(lstClipMode_.Handle(), LB_SETITEMHEIGHT, 0, metrics.tmHeight + metrics.tmExternalLeading + 1);
    InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::SetMemRirekiFont(const TFontDesc& font) {
    historyFont_ = font;
    historyFontHandle_ = FontHandle(font);
    SendMessageW(memRireki_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(historyFontHandle_.Get()), TRUE);
}

// Stores the height as given, without checking its range; ClampPanes does that.
// SetLstClipModeWidth works the same way.
void MainWindow::SetPnlTopHeight(int height) {
    pnlTopHeight_ = height;
    Layout();
}

void MainWindow::SetLstClipModeWidth(int width) {
    lstClipModeWidth_ = width;
    Layout();
}

// The text colour of a font follows the font's own colour.
HBRUSH MainWindow::ControlColors(HDC dc, HWND control) {
    // The colour is looked up again at each request, so a new font description takes effect with
    // the next painting.
    const TFontDesc& font = control == memRireki_.Handle() ? historyFont_ : windowFont_;
    SetTextColor(dc, ColorFromDesc(font.Color));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    // A system brush, which nobody has to delete.
    return GetSysColorBrush(COLOR_WINDOW);
}

void MainWindow::OnActionChanged(TAction& action) {
    // Both bars are told, whichever of them shows the action.
    atbTop_.Update(action);
    atbRireki_.Update(action);
}

void MainWindow::OnFindNotice(LPARAM notice) {
    TFindQuery query;
    switch (dlgFind_.Read(notice, query)) {
        case Win32FindDialog::Notice::FindNext:
            RunGuarded(app_, [&] { form_->dlgFindFind(query); });
            break;
        case Win32FindDialog::Notice::Closed:
            // Back to the history, where the match is.
            lastFocus_ = memRireki_.Handle();
            // lastFocus_ is set along with the focus; otherwise a later WM_SETFOCUS on the window
            // would go to the control used before the search.
            SetFocus(lastFocus_);
            break;
        case Win32FindDialog::Notice::None:
            break;
    }
}

void MainWindow::Destroy() {
    if (destroyed_) return;
    // Set before the form is called, so a second call, even one arriving during FormDestroy, does
    // nothing.
    destroyed_ = true;
    RunGuarded(app_, [&] { form_->FormDestroy(); });
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MainWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // CreateWindowExW has not returned yet, but CreateControls already needs the handle during
        // WM_CREATE.
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    // Windows sends some messages before WM_NCCREATE, when no object is attached yet.
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The number is known only at run time, so it cannot be a case label. A value of 0 is ruled
    // out because it would match WM_NULL.
    if (message == Win32FindDialog::Message() && message != 0) {
        OnFindNotice(lParam);
        return 0;
    }
    switch (message) {
        case WM_CREATE:
            RunGuarded(app_, [&] { CreateControls(); });
            return 0;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_ACTIVATE:
            // As the dialog manager does: the control that had the focus gets it
            // back when the window is active again (WM_SETFOCUS below).
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // Only tab stops inside this window are remembered, so the focus never returns to
                // a panel or to a window of another program.
                if (focus && IsChild(window_, focus) && (GetWindowLongW(focus, GWL_STYLE) & WS_TABSTOP))
                    lastFocus_ = focus;
            }
            break;
        case WM_SETFOCUS: {
            // The window itself takes no keys: the focus goes on to a control.
            HWND target = lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)
                              ? lastFocus_
                              : GetNextDlgTabItem(window_, nullptr, FALSE);
            if (target) SetFocus(target);
            return 0;
        }
        case WM_DRAWCLIPBOARD: {
            LRESULT r = DefWindowProcW(window_, message, wParam, lParam);
            RunGuarded(app_, [&] { form_->WMDrawClipboard(); });
            return r;
        }
        case WM_CLIPBOARDUPDATE:
            RunGuarded(app_, [&] { form_->WMClipboardUpdate(); });
            return 0;
        case WM_CHANGECBCHAIN: {
            // Stays 0 if the guarded call ends before assigning it. wParam is the window leaving
            // the chain and lParam the one after it.
            LRESULT r = 0;
            RunGuarded(app_, [&] {
                r = form_->WMChangeCBChain(reinterpret_cast<WindowHandle>(wParam),
                                           static_cast<WindowHandle>(lParam));
            });
            return r;
        }
        case WM_TIMER:
            // Timers with other ids go to the default procedure.
            if (wParam == timEvent_.Id()) {
                RunGuarded(app_, [&] { form_->timEventTimer(); });
                return 0;
            }
            break;
        case WM_COMMAND:
            // Toolbar buttons and shortcut keys both arrive here with the action's command. Ids of
            // other controls find no action and go on to the default procedure.
            if (TAction* action = form_ ? form_->FindAction(LOWORD(wParam)) : nullptr) {
                RunGuarded(app_, [&] { action->Execute(); });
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
            if (app_.Busy()) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                // TRUE stops further processing, which would put the ordinary cursor back.
                return TRUE;
            }
            break;
        case WM_CTLCOLOREDIT:
        // A read-only edit such as memClipText_ asks with this message instead of WM_CTLCOLOREDIT.
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX: {
            HWND control = reinterpret_cast<HWND>(lParam);
            if (control == memClipText_.Handle() || control == memRireki_.Handle() ||
                control == lstClipMode_.Handle())
                return reinterpret_cast<LRESULT>(ControlColors(reinterpret_cast<HDC>(wParam), control));
            break;
        }
        case WM_CLOSE:
            // FormClose runs while the controls still exist; DestroyWindow then brings WM_DESTROY.
            RunGuarded(app_, [&] { form_->FormClose(); });
            DestroyWindow(window_);
            return 0;
        case WM_QUERYENDSESSION:
            // Only consent: another program may still refuse, so the work waits for WM_ENDSESSION,
            // whose wParam tells whether the session really ends.
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) {
                // The session ends from inside this message: save, and leave
                // the chain only when the session goes on (an installer or an
                // update closing programs), so the viewers after us keep
                // their notices.
                if (lParam & ENDSESSION_CLOSEAPP) RunGuarded(app_, [&] { form_->FormClose(); });
                // Called directly because ExitProcess does not return and WM_DESTROY would not
                // come.
                Destroy();
                ExitProcess(0);
            }
            return 0;
        case WM_DESTROY:
            // The parent gets this message before its children are destroyed, so FormDestroy can
            // still read the controls.
            Destroy();
            timEvent_.SetEnabled(false);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT r;
            GetClientRect(window, &r);
            // Draws the one-pixel bevel that Layout leaves room for by placing the children at 1,
            // 1.
            DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_CLOSE:
            // A panel lives as long as the window: nothing may close it alone.
            return 0;
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
            // Controls notify their direct parent, which is the panel. The answer must go back as
            // well, since the colour messages return a brush.
            return SendMessageW(GetParent(window), message, wParam, lParam);
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK MainWindow::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data) {
    auto* self = reinterpret_cast<MainWindow*>(data);
    switch (message) {
        case WM_KEYDOWN: {
            // The high bit marks a key held down and makes the value negative.
            bool ctrl = GetKeyState(VK_CONTROL) < 0;
            RunGuarded(self->app_, [&] {
                if (id == kIdMemClipText)
                    self->form_->MemClipTextKeyDown(static_cast<std::uint16_t>(wParam), ctrl);
                else
                    self->form_->MemRirekiKeyDown(static_cast<std::uint16_t>(wParam), ctrl);
            });
            // The edit still handles the key after the form has seen it.
            break;
        }
        // An edit sets its own text cursor, so the wait cursor has to be set here too.
        case WM_SETCURSOR:
            if (self->app_.Busy()) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_NCDESTROY:
            // The subclass must be taken off before the window is gone; the message then continues
            // down the chain.
            RemoveWindowSubclass(window, &EditProc, id);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}
