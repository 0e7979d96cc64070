#include "app/win32/MainWindow.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "app/win32/PopupMenu.h"
#include "platform/Guard.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Util.h"
#include "ui/ControlIds.h"
#include "ui/MainLayout.h"

namespace {
// The window-wide shortcut keys; each runs its action's command.
AcceleratorHandle CreateShortcuts() {
    std::vector<ACCEL> keys;
    for (const ActionRow& row : ActionRows()) {
        if (!row.shortcut.key) continue;
        // FVIRTKEY makes the table read the key as a virtual key code; without it the key would be
        // taken as a character. A row with Ctrl and Shift gives 0x01 | 0x08 | 0x04 = 0x0D.
        const BYTE modifiers = (row.shortcut.ctrl ? FCONTROL : 0) | (row.shortcut.shift ? FSHIFT : 0);
        keys.push_back({static_cast<BYTE>(FVIRTKEY | modifiers), row.shortcut.key, static_cast<WORD>(row.command)});
    }
    return AcceleratorHandle(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
}

// The buttons of one toolbar, in the order of the action rows.
std::vector<Toolbar::Item> ToolbarItems(TFrmMain& form, ToolbarId toolbar) {
    std::vector<Toolbar::Item> items;
    for (const ActionRow& row : ActionRows()) {
        if (row.toolbar != toolbar) continue;
        // A separator is an item without an action, put in ahead of the button it sets apart.
        if (row.separatorBefore) items.push_back({nullptr, false});
        items.push_back({form.FindAction(row.command), row.showCaption});
    }
    return items;
}
}  // namespace

MainWindow::MainWindow(Win32Application& app) : app_(app) {}

MainWindow::~MainWindow() = default;

void MainWindow::DescribeClass(WNDCLASSEXW& wc) {
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class background given as a system colour needs its index plus one, so that colour 0 is
    // not mistaken for no brush.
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
    // The monitor is known only now, since the system chose the position. If its scale differs,
    // the outer size is worked out again from the design and not stretched from the first size,
    // because borders and caption need not grow in step with the client area. SWP_NOMOVE keeps the
    // chosen place.
    const int dpi = services_.Screen().PixelsPerInch();
    if (dpi != systemDpi) {
        const LayoutBox designed = DesignedClient(dpi);
        const SIZE size = OuterSizeForClient(designed.width, designed.height, style, exStyle, dpi);
        SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    app_.SetMainWindow(Handle());
    app_.SetShortcuts(Handle(), CreateShortcuts());
    // Last, because by now OnCreate has built the form and its controls, and the application knows
    // the window and its shortcuts.
    Guarded([&] { form_->FormCreate(); });
}

// ---- Building ----------------------------------------------------------------

void MainWindow::OnCreate() {
    services_.SetOwner(Handle());
    MainControls& c = frame_.Controls();
    // The form gets the control objects before their windows exist. It cannot be the other way
    // round: CreateControls needs the toolbar items, and these point to the form's actions.
    form_ = std::make_unique<TFrmMain>(services_.ForForm(),
                                       services_.ControlsForForm(frame_, c.memClipText, c.lstClipMode, c.memRireki));
    // From here on a change in an action's state reaches both toolbars and the system menu through
    // OnActionChanged, whoever caused it.
    for (TAction* action : form_->Actions())
        action->OnChange = [this](TAction& a) { OnActionChanged(a); };
    AddSystemMenuItems();
    frame_.CreateControls(Handle(), ToolbarItems(*form_, ToolbarId::Top), ToolbarItems(*form_, ToolbarId::Rireki));
    ConnectControls();
}

void MainWindow::ConnectControls() {
    MainControls& c = frame_.Controls();
    // The user's typing, undo, cut and paste in the history.
    c.memRireki.OnChange = [this] { form_->HistoryChanged(); };
    c.memClipText.OnKeyDown = [this](std::uint16_t key, bool ctrl) { form_->MemClipTextKeyDown(key, ctrl); };
    c.memRireki.OnKeyDown = [this](std::uint16_t key, bool ctrl) { form_->MemRirekiKeyDown(key, ctrl); };
    c.memRireki.OnCopy = [this] { form_->MemRirekiCopy(); };
    c.memRireki.OnCut = [this] { form_->MemRirekiCut(); };
    c.memClipText.OnCopy = c.memClipText.OnCut = [this] { form_->MemClipTextCopy(); };
    c.lstClipMode.OnDoubleClick = c.lstClipMode.OnEnter = [this] { form_->actShowFormat.Execute(); };
    // The history's own menu, in place of the system's edit menu.
    c.memRireki.OnContextMenu = [this](POINT at) { ShowHistoryMenu(at); };
    for (Win32Control* control : {static_cast<Win32Control*>(&c.memClipText), static_cast<Win32Control*>(&c.memRireki),
                                  static_cast<Win32Control*>(&c.lstClipMode)}) {
        control->OnSetCursor = [this] { return app_.KeepBusyCursor(); };
        control->RaiseCallbacks(app_);
    }
}

// Below a separator, after the system's own items.
void MainWindow::AddSystemMenuItems() {
    // FALSE asks for this window's own copy of the menu, so the added items appear in no other
    // window.
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    bool first = true;
    for (const ActionRow& row : ActionRows()) {
        if (!row.systemMenu) continue;
        // The exchange yields true just once, at the first row that belongs in the menu; with no
        // such row no separator is added either.
        if (std::exchange(first, false)) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        const std::u16string caption(row.caption);
        AppendMenuW(menu, MF_STRING, SystemMenuId(row.command), W(caption));
    }
}

void MainWindow::OnActionChanged(TAction& action) {
    frame_.Controls().atbTop.Update(action);
    frame_.Controls().atbRireki.Update(action);
    // An action that is no item of the system menu is not found there.
    CheckMenuItem(GetSystemMenu(Handle(), FALSE), SystemMenuId(action.CommandId),
                  MF_BYCOMMAND | (action.Checked() ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::ShowHistoryMenu(POINT at) {
    const int command = ChooseFromMenu(Handle(), form_->MemRirekiMenu(), at);
    if (TAction* action = command ? form_->FindAction(command) : nullptr) Run(*action);
}

// The display is brought up to date here even if the action raised no OnChange: a check button
// that toggled itself on the click would otherwise show a state the action does not have.
void MainWindow::Run(TAction& action) {
    Guarded([&] { action.Execute(); });
    OnActionChanged(action);
}

// ---- Routing -----------------------------------------------------------------

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The find dialog's message number is obtained at run time and cannot be a case label, so it
    // is tested ahead of the switch. The test against 0 keeps WM_NULL from being read as a notice.
    if (message == Win32FindDialog::Message() && message != 0) {
        OnFindNotice(lParam);
        return 0;
    }
    // A control's own notices and colours are its wrapper's.
    if (LRESULT result = 0; Win32Control::Reflect(message, wParam, lParam, result)) return result;
    // A case that returns has dealt with the message; one that breaks leaves it to DefWindowProcW.
    // The handlers returning bool follow the same rule: false means the message was not theirs.
    switch (message) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_SIZE:
            frame_.Resized(wParam);
            return 0;
        case WM_DPICHANGED:
            // Both words carry the same value.
            frame_.DpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_ACTIVATE:
            // The default handling still has to run: on activation it sets the focus to the
            // window, and OnSetFocus then passes it on to a control.
            focus_.Activated(Handle(), wParam);
            break;
        case WM_SETFOCUS:
            OnSetFocus();
            return 0;
        case WM_DRAWCLIPBOARD:
            return OnDrawClipboard(wParam, lParam);
        case WM_CLIPBOARDUPDATE:
            form_->WMClipboardUpdate();
            return 0;
        case WM_CHANGECBCHAIN:
            return form_->WMChangeCBChain(reinterpret_cast<WindowHandle>(wParam), static_cast<WindowHandle>(lParam));
        case WM_TIMER:
            if (OnTimer(wParam)) return 0;
            break;
        case WM_SYSCOMMAND:
            if (OnSysCommand(wParam)) return 0;
            break;
        case WM_COMMAND:
            if (OnCommand(wParam)) return 0;
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (frame_.Controls().atbTop.HandleTooltip(header) || frame_.Controls().atbRireki.HandleTooltip(header))
                return 0;
            break;
        }
        case WM_SETCURSOR:
            if (app_.KeepBusyCursor()) return TRUE;
            break;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_QUERYENDSESSION:
            // Agrees, but saves nothing yet: another program may still refuse, and WM_ENDSESSION
            // tells whether the session really ends.
            return TRUE;
        case WM_ENDSESSION:
            OnEndSession(wParam != 0, lParam);
            return 0;
        case WM_POWERBROADCAST:
            // The history is kept before the machine sleeps, since the timer that otherwise leads
            // to it does not run during the sleep.
            if (wParam == PBT_APMSUSPEND) Guarded([&] { form_->KeepHistoryNow(); });
            return TRUE;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

// A control remembered by focus_ comes first, then the first tab stop; if there is neither, the
// focus stays where it is.
void MainWindow::OnSetFocus() {
    // The window itself takes no keys: the focus goes on to a control.
    if (HWND target = focus_.Kept() ? focus_.Kept() : GetNextDlgTabItem(Handle(), nullptr, FALSE)) SetFocus(target);
}

LRESULT MainWindow::OnDrawClipboard(WPARAM wParam, LPARAM lParam) {
    // The default handling comes first, and its result is the answer whatever the form then does
    // with the change.
    const LRESULT r = DefWindowProcW(Handle(), WM_DRAWCLIPBOARD, wParam, lParam);
    Guarded([&] { form_->WMDrawClipboard(); });
    return r;
}

bool MainWindow::OnTimer(UINT_PTR id) {
    if (id == services_.timEvent().Id())
        form_->timEventTimer();
    else if (id == services_.timKeep().Id())
        form_->timKeepTimer();
    else
        return false;
    return true;
}

// Commands of our own lie below SC_SIZE, the lowest of the system's, and are stored shifted left
// by four bits. So 0x0123 is masked to 0x0120 and looked up as command 0x12. Messages can arrive
// before OnCreate has built the form, hence the test of form_.
bool MainWindow::OnSysCommand(WPARAM wParam) {
    // The system keeps the low four bits of its own commands.
    const UINT_PTR id = wParam & 0xFFF0;
    TAction* action = id < SC_SIZE && form_ ? form_->FindAction(static_cast<int>(id >> 4)) : nullptr;
    if (!action) return false;
    Run(*action);
    return true;
}

bool MainWindow::OnCommand(WPARAM wParam) {
    // The low word holds the command; the high word, which tells a shortcut or a control's notice
    // from a menu choice, is not looked at. An id without an action goes on to the default
    // handling.
    TAction* action = form_ ? form_->FindAction(LOWORD(wParam)) : nullptr;
    if (!action) return false;
    Run(*action);
    return true;
}

void MainWindow::OnFindNotice(LPARAM notice) {
    FindQuery query;
    switch (services_.FindDialog().Read(notice, query)) {
        case Win32FindDialog::Notice::FindNext:
            form_->dlgFindFind(query);
            break;
        case Win32FindDialog::Notice::Closed: {
            // Back to the history, where the match is.
            const HWND history = frame_.Controls().memRireki.Handle();
            // Remembered as well as focused, so that the focus also ends up in the history when
            // the window itself is given it later.
            focus_.Keep(history);
            SetFocus(history);
            break;
        }
        case Win32FindDialog::Notice::None:
            break;
    }
}

// FormClose runs while the window and its controls still exist. DestroyWindow then sends
// WM_DESTROY, and OnDestroy does the rest before the call returns.
void MainWindow::OnClose() {
    Guarded([&] { form_->FormClose(); });
    DestroyWindow(Handle());
}

void MainWindow::OnEndSession(bool ending, LPARAM how) {
    // The end of the session was called off, so the program carries on unchanged.
    if (!ending) return;
    Guarded([&] { form_->KeepHistoryNow(); });
    // The session ends from inside this message: save, and leave the chain
    // only when the session goes on (an installer or an update closing
    // programs), so the viewers after us keep their notices.
    if (how & ENDSESSION_CLOSEAPP) Guarded([&] { form_->FormClose(); });
    // ExitProcess ends the program without a WM_DESTROY, so FormDestroy has to be run from here.
    Destroy();
    ExitProcess(0);
}

// WM_DESTROY reaches the window before its children are destroyed, so FormDestroy can still use
// the controls. The timers are switched off after it, and PostQuitMessage then ends the message
// loop.
void MainWindow::OnDestroy() {
    Destroy();
    services_.timEvent().SetEnabled(false);
    services_.timKeep().SetEnabled(false);
    PostQuitMessage(0);
}

void MainWindow::Destroy() {
    if (destroyed_) return;
    // Set before the call, so that a second request arriving while FormDestroy is running returns
    // at once.
    destroyed_ = true;
    Guarded([&] { form_->FormDestroy(); });
}
