/*
 * Builds and runs the modal settings window by hand, and wraps the system's font dialog for it.
 * The factory constructs a Win32SettingDialog, whose constructor creates the window and its
 * controls; ShowModal then runs a message loop until result_ is no longer 0. A click in a font box
 * goes from EditProc to form_, which holds references to both boxes and to the font dialog.
 * Execute turns a font into a LOGFONTW, lets the user choose, and takes back through
 * FontFromChoice only what was changed.
 */
#include "platform/win32/Win32SettingDialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>

#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/win32/Win32Font.h"
#include "platform/win32/Win32Util.h"
#include "ui/SettingDialogIds.h"

namespace {

// Designed at 96 dots per inch, in client coordinates.
constexpr int kClientWidth = 321;
constexpr int kClientHeight = 154;
constexpr int kGrpLeft = 8, kGrpTop = 8;

// ---- The font dialog's hook ------------------------------------------------

// Which choices the user changed while the font dialog was open.
struct ChoiceWatch {
    // Until this is set, the hook ignores selection changes.
    bool armed = false;
    bool colorChanged = false;
    bool scriptChanged = false;
};

// Names the window property through which the hook, a plain callback, finds the ChoiceWatch of its
// dialog.
constexpr wchar_t kChoiceWatchProp[] = L"Morunami.ChoiceWatch";

// Posted to the font dialog once it is set up: selection changes that the
// dialog makes for itself while it fills its lists are no choice of the user.
UINT ArmMessage() {
    // A registered message number cannot clash with the messages the font dialog uses itself.
    static const UINT message = RegisterWindowMessageW(L"Morunami.ChoiceWatch.Arm");
    return message;
}

// Works in three stages: WM_INITDIALOG ties the watch to the window, the posted message arms it,
// and later selection changes set its flags. Returning 0 leaves a message to the dialog's own
// handling.
UINT_PTR CALLBACK FontDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* choose = reinterpret_cast<CHOOSEFONTW*>(lParam);
        // The CHOOSEFONTW arrives only with this message, so the pointer is kept on the window for
        // the later ones. The watch is a local of Execute and outlives the dialog.
        SetPropW(dialog, kChoiceWatchProp, reinterpret_cast<HANDLE>(choose->lCustData));
        PostMessageW(dialog, ArmMessage(), 0, 0);
        return TRUE;
    }
    auto* watch = static_cast<ChoiceWatch*>(GetPropW(dialog, kChoiceWatchProp));
    // Messages can come before WM_INITDIALOG has set the property.
    if (!watch) return 0;
    if (message == ArmMessage()) {
        watch->armed = true;
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && watch->armed) {
        // cmb4 is the colour list and cmb5 the script list. A flag stays set even if the user goes
        // back to the first entry.
        if (LOWORD(wParam) == cmb4) watch->colorChanged = true;
        if (LOWORD(wParam) == cmb5) watch->scriptChanged = true;
    } else if (message == WM_DESTROY) {
        RemovePropW(dialog, kChoiceWatchProp);
    }
    return 0;
}

// ---- The edit boxes --------------------------------------------------------

// A read-only EDIT that shows its font's name in that font. The font itself
// is kept here: the window only holds a GDI copy for drawing.
class Win32FontEdit final : public IFontEdit {
public:
    Win32FontEdit() = default;
    ~Win32FontEdit() override {
        // The dialog's destructor destroys the windows before its members go, so no box still
        // draws with this font.
        if (hfont_) DeleteObject(hfont_);
    }
    Win32FontEdit(const Win32FontEdit&) = delete;
    Win32FontEdit& operator=(const Win32FontEdit&) = delete;

    // The handle is borrowed: the box goes with its parent window.
    void Attach(HWND edit) { edit_ = edit; }
    HWND Handle() const { return edit_; }
    COLORREF TextColor() const { return ColorFromDesc(font_.Color); }

    TFontDesc GetFont() const override { return font_; }
    // The description is stored before the GDI font is made, so GetFont and TextColor give the new
    // choice even if that fails.
    void SetFont(const TFontDesc& font) override {
        font_ = font;
        LOGFONTW logFont = LogFontOf(font);
        // Without a GDI font the box goes on drawing in its old one; the
        // choice itself is kept all the same.
        HFONT created = CreateFontIndirectW(&logFont);
        if (!created) return;
        // The box must have the new font before the old one is deleted, since an edit control
        // neither copies nor owns the font it draws with.
        SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(created), TRUE);
        if (hfont_) DeleteObject(hfont_);
        hfont_ = created;
    }
    std::u16string GetText() const override {
        int length = GetWindowTextLengthW(edit_);
        // One more unit for the closing NUL: a text of 5 needs room for 6, and the resize below
        // cuts it back to the 5 copied. The reported length may exceed the real one, so the copied
        // count decides.
        std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
        int copied = GetWindowTextW(edit_, reinterpret_cast<wchar_t*>(text.data()), length + 1);
        text.resize(static_cast<size_t>(std::max(copied, 0)));
        return text;
    }
    void SetText(std::u16string_view text) override {
        // A view need not end in NUL, which SetWindowTextW requires; the copy does.
        std::u16string copy(text);
        SetWindowTextW(edit_, W(copy));
    }

    bool pressed = false;  // the left button went down inside the box

private:
    HWND edit_ = nullptr;
    HFONT hfont_ = nullptr;
    TFontDesc font_;
};

// ---- The dialog ------------------------------------------------------------

class Win32SettingDialog final : public ISettingDialog {
public:
    // form_ gets references to the boxes and the font dialog, so these must stay declared before
    // it: members are constructed in that order and destroyed in reverse. The scale is read once,
    // here.
    Win32SettingDialog(HWND owner, IApplication& app, const IScreenDpi& screen)
        : owner_(owner), app_(app), dpi_(screen.PixelsPerInch()), form_(edtClip_, edtText_, dlgFont_, screen) {
        // A constructor that throws gets no destructor call, so a half-built window has to be
        // taken down here.
        try {
            Create();
        } catch (...) {
            Destroy();
            throw;
        }
    }
    // Runs while all members still exist, because destroying the window sends messages that use
    // them.
    ~Win32SettingDialog() override { Destroy(); }
    Win32SettingDialog(const Win32SettingDialog&) = delete;
    Win32SettingDialog& operator=(const Win32SettingDialog&) = delete;

    TfrmSetting& Form() override { return form_; }
    int ShowModal() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    void Destroy();
    HWND Child(const wchar_t* cls, const char16_t* text, DWORD style, DWORD exStyle, int id, int left,
               int top, int width, int height);
    bool PreTranslate(const MSG& msg);
    void Close(int result);
    void Focus(HWND control);
    void RestoreFocus();
    void ShowCancelAsDefault(bool cancel);
    // Rounds to the nearest pixel: a 75 wide button at 120 dots per inch is 93.75, so 94.
    int Scale(int designed) const { return MulDiv(designed, dpi_, 96); }

    HWND owner_;
    IApplication& app_;
    int dpi_;
    Win32FontEdit edtClip_;
    Win32FontEdit edtText_;
    Win32FontDialog dlgFont_;
    TfrmSetting form_;

    // Set by WindowProc on WM_NCCREATE and cleared on WM_NCDESTROY, so null means that there is no
    // window, also when the owner took it along.
    HWND window_ = nullptr;
    HWND btnOk_ = nullptr;
    HWND btnCancel_ = nullptr;
    HWND focus_ = nullptr;  // the control to give the focus back to on activation
    HFONT font_ = nullptr;
    // 0 while the dialog is running; any other value ends the loop in ShowModal and is what it
    // returns.
    int result_ = 0;
};

// Centred over the owner, kept inside the work area of its monitor so that
// the caption stays within reach.
POINT CentredOver(HWND owner, int width, int height) {
    RECT area{};
    // Without a usable owner the work area of the primary monitor takes its place.
    if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    int x = area.left + (area.right - area.left - width) / 2;
    int y = area.top + (area.bottom - area.top - height) / 2;
    // The upper limit is applied first, so a window larger than the work area keeps its left and
    // top edges in view: with a work area from 0 to 800 and a width of 900, x becomes -100 and
    // then 0.
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    return {x, y};
}

// The order matters: the window first, as the controls need a parent, then the font they are
// given, then the controls, and last the links that need their handles. A throw on the way is
// cleaned up by the constructor.
void Win32SettingDialog::Create() {
    // A static initializer, so the class is registered once however many dialogs are made.
    static const ATOM registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kSettingDialogClass;
        return RegisterClassExW(&wc);
    }();
    (void)registered;

    // No WS_CLIPCHILDREN: the group box is transparent, and the dialog's own
    // background must show through it.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    RECT frame{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
    // Grows the client rectangle by the frame and caption. Left and top turn negative, which is
    // why the size is taken as a difference.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const POINT at = CentredOver(owner_, width, height);
    // The result is not needed: WindowProc receives this pointer with WM_NCCREATE and stores the
    // handle in window_, which the check below reads.
    CreateWindowExW(exStyle, kSettingDialogClass, W(u"アプリケーション設定"), style, at.x, at.y, width,
                    height, owner_, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) throw Exception(u"ウィンドウを作成できません");

    // A fixed dialog frame: its system menu has only Move and Close.
    if (HMENU menu = GetSystemMenu(window_, FALSE))
        for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
            DeleteMenu(menu, command, MF_BYCOMMAND);

    // 8 points in pixels: 11 at 96 dots per inch, 16 at 144. The minus sign asks for the character
    // height instead of the cell height.
    font_ = CreateFontW(-MulDiv(8, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        L"Tahoma");

    // Creation order is the tab order. The group's controls are the dialog's
    // own children, placed at the group's offset, so that the dialog keys and
    // the notifications need no forwarding.
    const int gx = kGrpLeft, gy = kGrpTop;
    Child(L"BUTTON", u"フォント設定", BS_GROUPBOX | WS_GROUP, 0, kIdGrpMain, gx, gy, 305, 105);
    Child(L"STATIC", u"クリップボードビュー", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, kIdLblClip, gx + 16,
          gy + 24, 86, 13);
    Child(L"STATIC", u"テキスト履歴", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, kIdLblText, gx + 16, gy + 66, 60,
          13);
    const DWORD editStyle = WS_TABSTOP | WS_GROUP | ES_READONLY | ES_AUTOHSCROLL;
    edtClip_.Attach(Child(L"EDIT", u"", editStyle, WS_EX_CLIENTEDGE, kIdEdtClip, gx + 120, gy + 21, 169, 21));
    edtText_.Attach(Child(L"EDIT", u"", editStyle, WS_EX_CLIENTEDGE, kIdEdtText, gx + 120, gy + 64, 169, 20));
    // BS_NOTIFY makes the buttons report gaining and losing the focus, which moves the default
    // frame between them.
    btnOk_ = Child(L"BUTTON", u"OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON | BS_NOTIFY, 0, kIdBtnOk, 157,
                   119, 75, 25);
    btnCancel_ = Child(L"BUTTON", u"キャンセル", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_NOTIFY, 0,
                       kIdBtnCancel, 238, 119, 75, 25);

    // The control's id serves as the subclass id, by which EditProc tells the two boxes apart.
    for (HWND edit : {edtClip_.Handle(), edtText_.Handle()})
        SetWindowSubclass(edit, &EditProc, static_cast<UINT_PTR>(GetDlgCtrlID(edit)),
                          reinterpret_cast<DWORD_PTR>(this));
    // Only now is there a window for the font dialog to be modal to.
    dlgFont_.SetOwner(window_);
}

// Takes position and size in design units and scales them. Throws instead of returning null, so
// callers can use the handle unchecked; window_ and font_ must be set before the call.
HWND Win32SettingDialog::Child(const wchar_t* cls, const char16_t* text, DWORD style, DWORD exStyle, int id,
                               int left, int top, int width, int height) {
    HWND child = CreateWindowExW(exStyle, cls, W(text), WS_CHILD | WS_VISIBLE | style, Scale(left), Scale(top),
                                 Scale(width), Scale(height), window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
    if (!child) throw Exception(u"ウィンドウを作成できません");
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return child;
}

// The window goes first, since its controls use font_ to the end. WM_NCDESTROY clears window_, so
// a window already destroyed with its owner is not destroyed again.
void Win32SettingDialog::Destroy() {
    if (window_) DestroyWindow(window_);
    if (font_) DeleteObject(font_);
    font_ = nullptr;
}

int Win32SettingDialog::ShowModal() {
    // Gone with its owner already: there is nothing to show.
    if (!window_) return mrCancel;
    // Cleared on each call, so that the same dialog can be shown again after it was closed.
    result_ = 0;
    focus_ = nullptr;
    // An owner that was already disabled, say by another modal window, is left so afterwards.
    const bool ownerWasEnabled = owner_ && IsWindowEnabled(owner_);
    if (ownerWasEnabled) EnableWindow(owner_, FALSE);
    // A destructor does the cleaning up, so the owner is enabled again on every way out,
    // exceptions included.
    struct EndModal {
        Win32SettingDialog& dialog;
        bool enableOwner;
        ~EndModal() {
            // The owner first, so that it is the window that gets activated.
            if (enableOwner) EnableWindow(dialog.owner_, TRUE);
            if (dialog.window_) ShowWindow(dialog.window_, SW_HIDE);
        }
    } endModal{*this, ownerWasEnabled};

    ShowWindow(window_, SW_SHOWNORMAL);
    // With no control to start from, this finds the first tab stop, the upper font box.
    Focus(GetNextDlgTabItem(window_, nullptr, FALSE));
    // Everything else of the thread is dispatched as usual, so the main
    // window's clipboard notices and timer go on while the dialog is open.
    MSG msg;
    while (!result_) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: the main loop must see the quit too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            result_ = mrCancel;
            break;
        }
        if (got < 0) {
            result_ = mrCancel;
            break;
        }
        // Keys of the dialog are handled before normal dispatch; a message used up here must not
        // be dispatched a second time.
        if (PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return result_;
}

bool Win32SettingDialog::PreTranslate(const MSG& msg) {
    // Messages of other windows on this thread, such as the main window, get no dialog key
    // handling.
    if (!window_ || (msg.hwnd != window_ && !IsChild(window_, msg.hwnd))) return false;
    // Caught before IsDialogMessageW, which would make commands for the default button and
    // IDCANCEL out of them.
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        // Enter presses OK, or Cancel when it has the focus; Escape presses nothing.
        if (msg.wParam == VK_RETURN) Close(GetFocus() == btnCancel_ ? mrCancel : mrOk);
        // Escape is swallowed too, so it does not reach the edit box.
        return true;
    }
    return IsDialogMessageW(window_, const_cast<MSG*>(&msg)) != FALSE;
}

// Only records the result; ShowModal does the hiding. The first result wins: a WM_CLOSE that
// follows OK leaves mrOk in place.
void Win32SettingDialog::Close(int result) {
    if (!result_) result_ = result;
    // Wakes the modal loop also when this ran inside a sent message.
    if (window_) PostMessageW(window_, WM_NULL, 0, 0);
}

void Win32SettingDialog::Focus(HWND control) {
    if (!control) return;
    SetFocus(control);
    // Edit controls report DLGC_HASSETSEL and get their whole text selected, as Tab does in a
    // system dialog; buttons do not.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

// Unlike Focus, leaves the selection in the box as the user had it. A remembered control that no
// longer exists gives way to the first tab stop.
void Win32SettingDialog::RestoreFocus() {
    HWND control = focus_ && IsWindow(focus_) ? focus_ : GetNextDlgTabItem(window_, nullptr, FALSE);
    if (control) SetFocus(control);
}

void Win32SettingDialog::ShowCancelAsDefault(bool cancel) {
    // BM_SETSTYLE replaces the button's style bits, so BS_NOTIFY has to be given again or the
    // focus notifications would stop.
    SendMessageW(btnOk_, BM_SETSTYLE, (cancel ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON) | BS_NOTIFY, TRUE);
    SendMessageW(btnCancel_, BM_SETSTYLE, (cancel ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
}

LRESULT CALLBACK Win32SettingDialog::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32SettingDialog* self = nullptr;
    // The first message to carry the object's pointer. Storing it in the window lets all later
    // messages find their dialog.
    if (message == WM_NCCREATE) {
        self = static_cast<Win32SettingDialog*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Win32SettingDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    // Some messages come before WM_NCCREATE, when no object is attached yet.
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    // The last message: both links are cut, so neither side keeps a pointer to something gone.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    // The result stays 0 unless the handler returns normally.
    RunGuarded(self->app_, [&] { result = self->HandleMessage(message, wParam, lParam); });
    return result;
}

LRESULT Win32SettingDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (code == BN_CLICKED && id == kIdBtnOk) Close(mrOk);
            if (code == BN_CLICKED && id == kIdBtnCancel) Close(mrCancel);
            // The focused button is the one Enter presses: show it as the default.
            if (id == kIdBtnCancel && (code == BN_SETFOCUS || code == BN_KILLFOCUS))
                ShowCancelAsDefault(code == BN_SETFOCUS);
            return 0;
        }
        // The dialog key handling asks a window for its default button this way; a plain window
        // class has to answer for itself.
        case DM_GETDEFID:
            return MAKELRESULT(kIdBtnOk, DC_HASDEFID);
        case WM_NEXTDLGCTL:
            // A nonzero low word of lParam means that wParam is the control itself. Otherwise
            // wParam gives the direction: 0 for the next tab stop, nonzero for the previous one.
            Focus(LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(window_, GetFocus(), wParam != 0));
            return 0;
        // Read-only edit boxes ask for their colours with this message, as labels do. A GDI font
        // carries no colour, so each box's text colour is supplied here.
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT: {
            auto dc = reinterpret_cast<HDC>(wParam);
            auto control = reinterpret_cast<HWND>(lParam);
            COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
            if (control == edtClip_.Handle()) text = edtClip_.TextColor();
            if (control == edtText_.Handle()) text = edtText_.TextColor();
            SetTextColor(dc, text);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // A system brush, which nobody has to delete.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focused = GetFocus();
                // Remembered only when the focus is on one of the dialog's own controls; otherwise
                // the earlier one stands.
                if (focused && IsChild(window_, focused)) focus_ = focused;
            } else if (!HIWORD(wParam)) {
                RestoreFocus();
            }
            return 0;
        // The frame itself has no use for the keyboard, so the focus is passed on to a control.
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        // Kept from DefWindowProcW, which would destroy the window; ShowModal only hides it.
        case WM_CLOSE:  // the close box, Alt+F4, the system menu
            Close(mrCancel);
            return 0;
        case WM_DESTROY:
            // Destroyed with its owner while shown: the loop must end.
            if (!result_) result_ = mrCancel;
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// Adds a click to the edit boxes. Each message still reaches the control's own procedure through
// DefSubclassProc.
LRESULT CALLBACK Win32SettingDialog::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32SettingDialog*>(data);
    Win32FontEdit& box = id == static_cast<UINT_PTR>(kIdEdtClip) ? self->edtClip_ : self->edtText_;
    switch (message) {
        case WM_LBUTTONDOWN:
            box.pressed = true;
            break;
        // The system is calling off the mouse operation, so a later release must not count as a
        // click.
        case WM_CANCELMODE:
            box.pressed = false;
            break;
        // The control handles the release first, ending its own mouse tracking before the click
        // handler runs.
        case WM_LBUTTONUP: {
            // A click is a press and a release inside the box, as a button has it.
            LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
            const bool pressed = box.pressed;
            // Cleared before the click handler, which may run a message loop of its own.
            box.pressed = false;
            RECT client{};
            GetClientRect(edit, &client);
            // Read as signed: with the mouse captured, the release can lie left of or above the
            // box, where coordinates are negative.
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Both boxes share this handler; the argument says which one was clicked.
            if (pressed && PtInRect(&client, at)) RunGuarded(self->app_, [&] { self->form_.edtClipClick(box); });
            return result;
        }
        case WM_NCDESTROY:
            // The subclass has to be taken off before the window is gone; the message itself is
            // still passed on below.
            RemoveWindowSubclass(edit, &EditProc, id);
            break;
        default:
            break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

// ---- Factory and font dialog -----------------------------------------------

std::unique_ptr<ISettingDialog> Win32SettingDialogFactory::CreateSettingDialog() {
    // The windows are created right here, so this call can throw, and the scale is the one that
    // holds at this moment.
    return std::make_unique<Win32SettingDialog>(owner_, app_, screen_);
}

// Returns false and leaves font untouched when the user cancels and also when the dialog fails to
// open.
bool Win32FontDialog::Execute(TFontDesc& font) {
    LOGFONTW chosen = LogFontOf(font);
    ChoiceWatch watch;
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner_;
    choose.lpLogFont = &chosen;
    // The hook only watches which choices the user changes.
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    choose.rgbColors = ColorFromDesc(font.Color);
    // Handed to the hook with WM_INITDIALOG; the flags are read once ChooseFontW has returned.
    choose.lCustData = reinterpret_cast<LPARAM>(&watch);
    choose.lpfnHook = &FontDialogHook;
    if (!ChooseFontW(&choose)) return false;
    font = FontFromChoice(font, chosen, choose.rgbColors, watch.colorChanged, watch.scriptChanged);
    return true;
}

LOGFONTW LogFontOf(const TFontDesc& font) {
    LOGFONTW logFont{};
    logFont.lfHeight = font.Height;
    logFont.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = font.Italic;
    logFont.lfUnderline = font.Underline;
    logFont.lfStrikeOut = font.StrikeOut;
    logFont.lfCharSet = font.Charset;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // The name field has 32 units, so at most 31 are copied and the zeroed structure supplies the
    // closing NUL. A name of 40 is cut to its first 31.
    const size_t n = std::min<size_t>(font.Name.size(), LF_FACESIZE - 1);
    std::copy_n(font.Name.data(), n, reinterpret_cast<char16_t*>(logFont.lfFaceName));
    return logFont;
}

TFontDesc FontFromChoice(const TFontDesc& start, const LOGFONTW& chosen, COLORREF chosenColor, bool colorChanged,
                         bool scriptChanged) {
    // Begins as a copy, so whatever is not assigned below keeps its old value.
    TFontDesc font = start;
    // Bounded by the array, so a name without a closing NUL is not read past its end.
    const size_t n = wcsnlen(chosen.lfFaceName, LF_FACESIZE);
    font.Name = U(chosen.lfFaceName, n);
    font.Height = chosen.lfHeight;
    // The weight becomes a yes or no: 600 counts as bold and 300 does not. LogFontOf later writes
    // such a 600 back as FW_BOLD.
    font.Bold = chosen.lfWeight > FW_NORMAL;
    font.Italic = chosen.lfItalic != 0;
    font.Underline = chosen.lfUnderline != 0;
    font.StrikeOut = chosen.lfStrikeOut != 0;
    // Without a change by the user the old colour stands, whatever value the dialog handed back.
    if (colorChanged) font.Color = static_cast<std::int32_t>(chosenColor);
    // Ordinal and ignoring case, so "TAHOMA" is the same face as "Tahoma" whatever the user's
    // locale.
    const bool sameFace = CompareStringOrdinal(W(start.Name), static_cast<int>(start.Name.size()),
                                               chosen.lfFaceName, static_cast<int>(n), TRUE) == CSTR_EQUAL;
    if (scriptChanged || !sameFace) font.Charset = chosen.lfCharSet;
    return font;
}
