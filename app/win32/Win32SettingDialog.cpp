#include "app/win32/Win32SettingDialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "platform/Dpi.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32DialogTemplate.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Font.h"
#include "platform/win32/Win32Util.h"
#include "ui/SettingDialogIds.h"

namespace {

// Designed at 96 dots per inch, in client coordinates.
constexpr int kClientWidth = 321;
constexpr int kClientHeight = 154;

struct Control {
    const wchar_t* windowClass;
    const char16_t* text;
    DWORD style, exStyle;
    int id;
    int left, top, width, height;
};
constexpr int kGrpLeft = 8, kGrpTop = 8;
constexpr DWORD kEditStyle = WS_TABSTOP | WS_GROUP | ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kButtonStyle = WS_TABSTOP | WS_GROUP | BS_NOTIFY;
// In tab order. The group's controls are the dialog's own children, placed
// at the group's offset, so that the dialog keys and the notifications need
// no forwarding.
constexpr Control kControls[] = {
    {L"BUTTON", u"フォント設定", BS_GROUPBOX | WS_GROUP, 0, kIdGrpMain, kGrpLeft, kGrpTop, 305, 105},
    {L"STATIC", u"クリップボードビュー", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, kIdLblClip, kGrpLeft + 16, kGrpTop + 24,
     86, 13},
    {L"STATIC", u"テキスト履歴", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, kIdLblText, kGrpLeft + 16, kGrpTop + 66, 60, 13},
    {L"EDIT", u"", kEditStyle, WS_EX_CLIENTEDGE, kIdEdtClip, kGrpLeft + 120, kGrpTop + 21, 169, 21},
    {L"EDIT", u"", kEditStyle, WS_EX_CLIENTEDGE, kIdEdtText, kGrpLeft + 120, kGrpTop + 64, 169, 20},
    {L"BUTTON", u"OK", kButtonStyle | BS_DEFPUSHBUTTON, 0, kIdBtnOk, 157, 119, 75, 25},
    {L"BUTTON", u"キャンセル", kButtonStyle | BS_PUSHBUTTON, 0, kIdBtnCancel, 238, 119, 75, 25},
};

// ---- The edit boxes --------------------------------------------------------

// A read-only EDIT that shows its font's name in that font. The font itself
// is kept here: the window only holds a GDI copy for drawing.
class Win32FontEdit final : public IFontEdit {
public:
    Win32FontEdit() = default;
    Win32FontEdit(const Win32FontEdit&) = delete;
    Win32FontEdit& operator=(const Win32FontEdit&) = delete;

    void Attach(HWND edit) { edit_ = edit; }
    HWND Handle() const { return edit_; }
    COLORREF TextColor() const { return ColorFromDesc(font_.Color); }

    FontDesc GetFont() const override { return font_; }
    void SetFont(const FontDesc& font) override {
        font_ = font;
        // Without a GDI font the box goes on drawing in its old one; the
        // choice itself is kept all the same.
        FontHandle created = CreateFontFromDesc(font);
        if (!created) return;
        SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(created.Get()), TRUE);
        hfont_ = std::move(created);
    }
    std::u16string GetText() const override {
        int length = GetWindowTextLengthW(edit_);
        std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
        int copied = GetWindowTextW(edit_, reinterpret_cast<wchar_t*>(text.data()), length + 1);
        text.resize(static_cast<size_t>(std::max(copied, 0)));
        return text;
    }
    void SetText(std::u16string_view text) override {
        std::u16string copy(text);
        SetWindowTextW(edit_, W(copy));
    }

    bool pressed = false;  // the left button went down inside the box

private:
    HWND edit_ = nullptr;
    FontHandle hfont_;  // drawn with now
    FontDesc font_;
};

// ---- The dialog ------------------------------------------------------------

// The dialog manager serves the window; the class only gives it its name.
void RegisterDialogClass() {
    // A throwing initializer runs again on the next call.
    static const ATOM registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DefDlgProcW;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kSettingDialogClass;
        const ATOM atom = RegisterClassExW(&wc);
        if (!atom) throw Exception(SystemErrorText(GetLastError()));
        return atom;
    }();
    (void)registered;
}

class Win32SettingDialog final : public ISettingDialog {
public:
    Win32SettingDialog(HWND owner, IApplication& app, const IScreenDpi& screen)
        : owner_(owner), app_(app), dpi_(screen.PixelsPerInch()), dlgFont_(nullptr, dpi_), form_(edtClip_, edtText_, dlgFont_, screen) {
        RegisterDialogClass();
        window_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), Template().Get(), owner_, &DialogProc,
                                             reinterpret_cast<LPARAM>(this));
        if (!window_) throw Exception(u"ウィンドウを作成できません");
        Place();
        edtClip_.Attach(GetDlgItem(window_, kIdEdtClip));
        edtText_.Attach(GetDlgItem(window_, kIdEdtText));
        for (int id : {kIdEdtClip, kIdEdtText})
            SetWindowSubclass(GetDlgItem(window_, id), &EditProc, static_cast<UINT_PTR>(id),
                              reinterpret_cast<DWORD_PTR>(this));
        dlgFont_.SetOwner(window_);
    }
    ~Win32SettingDialog() override {
        if (window_) DestroyWindow(window_);
    }
    Win32SettingDialog(const Win32SettingDialog&) = delete;
    Win32SettingDialog& operator=(const Win32SettingDialog&) = delete;

    TfrmSetting& Form() override { return form_; }
    int ShowModal() override;

private:
    DialogTemplate Template() const;
    void Place();
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The two boxes' clicks.
    static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    void Close(int result);

    HWND owner_;
    IApplication& app_;
    int dpi_;
    Win32FontEdit edtClip_;
    Win32FontEdit edtText_;
    Win32FontDialog dlgFont_;
    TfrmSetting form_;

    HWND window_ = nullptr;
    int result_ = 0;
};

DialogTemplate Win32SettingDialog::Template() const {
    // The dialog manager makes the font from points, at the dots per inch of
    // the monitor it opens on: the points that give the designed height.
    const FontDesc font = DesignedWindowFont(dpi_);
    const auto points = static_cast<WORD>(MulDiv(-font.Height, 72, WindowDpi(owner_)));
    // No WS_CLIPCHILDREN: the group box is transparent, and the dialog's own
    // background must show through it.
    DialogTemplate layout(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, kSettingDialogClass,
                          u"アプリケーション設定", points, font.Name);
    // Placed in pixels once created: dialog units cannot give the designed
    // sizes exactly.
    for (const Control& c : kControls)
        layout.Add({c.windowClass, c.text, WS_VISIBLE | c.style, c.exStyle, static_cast<WORD>(c.id)});
    return layout;
}

void Win32SettingDialog::Place() {
    auto scaled = [this](int designed) { return ScaleToDpi(designed, dpi_); };
    for (const Control& c : kControls)
        SetWindowPos(GetDlgItem(window_, c.id), nullptr, scaled(c.left), scaled(c.top), scaled(c.width),
                     scaled(c.height), SWP_NOZORDER | SWP_NOACTIVATE);
    RECT frame{0, 0, scaled(kClientWidth), scaled(kClientHeight)};
    AdjustWindowRectEx(&frame, GetWindowLongW(window_, GWL_STYLE), FALSE, GetWindowLongW(window_, GWL_EXSTYLE));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const POINT at = CentredOver(owner_, width, height);
    SetWindowPos(window_, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    // A fixed dialog frame: its system menu has only Move and Close.
    if (HMENU menu = GetSystemMenu(window_, FALSE))
        for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) DeleteMenu(menu, command, MF_BYCOMMAND);
}

int Win32SettingDialog::ShowModal() {
    // Gone with its owner already: there is nothing to show.
    if (!window_) return mrCancel;
    result_ = 0;
    const bool ownerWasEnabled = owner_ && IsWindowEnabled(owner_);
    if (ownerWasEnabled) EnableWindow(owner_, FALSE);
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
    // Each run starts on the first box, its text selected.
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetNextDlgTabItem(window_, nullptr, FALSE)), TRUE);
    // The dialog must outlive its run (the logic reads the boxes after it),
    // which the system's own modal loop does not allow; everything else of
    // the thread is dispatched as usual, so the main window's clipboard
    // notices and timer go on while the dialog is open.
    MSG msg;
    while (!result_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the main loop must see the quit too.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            result_ = mrCancel;
            break;
        }
        if (window_ && IsDialogMessageW(window_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return result_;
}

void Win32SettingDialog::Close(int result) {
    if (!result_) result_ = result;
    // Wakes the modal loop also when this ran inside a sent message.
    if (window_) PostMessageW(window_, WM_NULL, 0, 0);
}

INT_PTR CALLBACK Win32SettingDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lParam);
    auto* self = reinterpret_cast<Win32SettingDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!self) return FALSE;
    INT_PTR result = FALSE;
    RunGuarded(self->app_, [&] { result = self->HandleMessage(message, wParam, lParam); });
    return result;
}

INT_PTR Win32SettingDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return FALSE;  // the focus is given on showing
        case WM_COMMAND: {
            // Escape's IDCANCEL presses nothing: neither button has that id.
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (code == BN_CLICKED && (id == kIdBtnOk || id == kIdBtnCancel)) Close(id == kIdBtnOk ? mrOk : mrCancel);
            // The focused button is the one Enter presses: shown as the
            // default also when a click, not the dialog keys, moved the focus.
            if (id == kIdBtnCancel && (code == BN_SETFOCUS || code == BN_KILLFOCUS)) {
                const bool cancel = code == BN_SETFOCUS;
                const WPARAM plain = BS_PUSHBUTTON | BS_NOTIFY, marked = BS_DEFPUSHBUTTON | BS_NOTIFY;
                SendDlgItemMessageW(window_, kIdBtnOk, BM_SETSTYLE, cancel ? plain : marked, TRUE);
                SendDlgItemMessageW(window_, kIdBtnCancel, BM_SETSTYLE, cancel ? marked : plain, TRUE);
            }
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT: {
            auto dc = reinterpret_cast<HDC>(wParam);
            auto control = reinterpret_cast<HWND>(lParam);
            COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
            if (control == edtClip_.Handle()) text = edtClip_.TextColor();
            if (control == edtText_.Handle()) text = edtText_.TextColor();
            SetTextColor(dc, text);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_CLOSE:  // the close box, Alt+F4, the system menu
            Close(mrCancel);
            return TRUE;
        case WM_DESTROY:
            // Destroyed with its owner while shown: the loop must end.
            SetWindowLongPtrW(window_, DWLP_USER, 0);
            window_ = nullptr;
            if (!result_) result_ = mrCancel;
            return FALSE;
        default:
            return FALSE;
    }
}

LRESULT CALLBACK Win32SettingDialog::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR self) {
    auto& dialog = *reinterpret_cast<Win32SettingDialog*>(self);
    Win32FontEdit& box = id == static_cast<UINT_PTR>(kIdEdtClip) ? dialog.edtClip_ : dialog.edtText_;
    switch (message) {
        case WM_LBUTTONDOWN:
            box.pressed = true;
            break;
        case WM_CANCELMODE:
            box.pressed = false;
            break;
        case WM_LBUTTONUP: {
            // A click is a press and a release inside the box, as a button has it.
            const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
            RECT client{};
            GetClientRect(edit, &client);
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (std::exchange(box.pressed, false) && PtInRect(&client, at))
                RunGuarded(dialog.app_, [&] { dialog.form_.edtClipClick(box); });
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, &EditProc, id);
            break;
        default:
            break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

// ---- Factory ---------------------------------------------------------------

std::unique_ptr<ISettingDialog> Win32SettingDialogFactory::CreateSettingDialog() {
    return std::make_unique<Win32SettingDialog>(owner_, app_, screen_);
}
