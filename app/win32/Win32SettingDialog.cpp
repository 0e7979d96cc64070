#include "app/win32/Win32SettingDialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "platform/Exception.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Font.h"
#include "platform/win32/Win32Util.h"
#include "platform/win32/Win32Window.h"
#include "platform/Dpi.h"
#include "ui/SettingDialogIds.h"

namespace {

// Designed at 96 dots per inch, in client coordinates.
constexpr int kClientWidth = 321;
constexpr int kClientHeight = 154;
// Where each control stands. The group's controls are placed relative to
// the group.
struct DesignedBox {
    int left, top, width, height;
};
constexpr int kGrpLeft = 8, kGrpTop = 8;
constexpr DesignedBox kGrpMain{kGrpLeft, kGrpTop, 305, 105};
constexpr DesignedBox kLblClip{kGrpLeft + 16, kGrpTop + 24, 86, 13};
constexpr DesignedBox kLblText{kGrpLeft + 16, kGrpTop + 66, 60, 13};
constexpr DesignedBox kEdtClip{kGrpLeft + 120, kGrpTop + 21, 169, 21};
constexpr DesignedBox kEdtText{kGrpLeft + 120, kGrpTop + 64, 169, 20};
constexpr DesignedBox kBtnOk{157, 119, 75, 25};
constexpr DesignedBox kBtnCancel{238, 119, 75, 25};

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

    TFontDesc GetFont() const override { return font_; }
    void SetFont(const TFontDesc& font) override {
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
    TFontDesc font_;
};

// ---- The dialog ------------------------------------------------------------

class Win32SettingDialog final : public ISettingDialog, public Win32Window<Win32SettingDialog> {
public:
    Win32SettingDialog(HWND owner, IApplication& app, const IScreenDpi& screen)
        : owner_(owner), app_(app), dpi_(screen.PixelsPerInch()), dlgFont_(nullptr, dpi_), form_(edtClip_, edtText_, dlgFont_, screen) {
        try {
            Create();
        } catch (...) {
            Destroy();
            throw;
        }
    }
    ~Win32SettingDialog() override { Destroy(); }

    TfrmSetting& Form() override { return form_; }
    int ShowModal() override;

private:
    friend class Win32Window<Win32SettingDialog>;
    static void DescribeClass(WNDCLASSEXW& wc);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The two boxes' clicks.
    LRESULT HandleControlMessage(HWND edit, UINT_PTR id, UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    void Destroy();
    HWND Child(const wchar_t* cls, const char16_t* text, DWORD style, DWORD exStyle, int id,
               const DesignedBox& box);
    bool PreTranslate(const MSG& msg);
    void Close(int result);
    void Focus(HWND control);
    void RestoreFocus();
    void ShowCancelAsDefault(bool cancel);

    HWND owner_;
    IApplication& app_;
    int dpi_;
    Win32FontEdit edtClip_;
    Win32FontEdit edtText_;
    Win32FontDialog dlgFont_;
    TfrmSetting form_;

    HWND btnOk_ = nullptr;
    HWND btnCancel_ = nullptr;
    HWND focus_ = nullptr;  // the control to give the focus back to on activation
    FontHandle font_;
    int result_ = 0;
};

// Centred over the owner, kept inside the work area of its monitor so that
// the caption stays within reach.
POINT CentredOver(HWND owner, int width, int height) {
    RECT area{};
    if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const LONG x = area.left + (area.right - area.left - width) / 2;
    const LONG y = area.top + (area.bottom - area.top - height) / 2;
    const RECT kept = KeptOnWorkArea({x, y, x + width, y + height});
    return {kept.left, kept.top};
}

void Win32SettingDialog::DescribeClass(WNDCLASSEXW& wc) {
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kSettingDialogClass;
}

void Win32SettingDialog::Create() {
    // No WS_CLIPCHILDREN: the group box is transparent, and the dialog's own
    // background must show through it.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    RECT frame{0, 0, ScaleToDpi(kClientWidth, dpi_), ScaleToDpi(kClientHeight, dpi_)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const POINT at = CentredOver(owner_, width, height);
    CreateWindowFor(app_, exStyle, W(u"アプリケーション設定"), style, at.x, at.y, width, height, owner_, 0);

    // A fixed dialog frame: its system menu has only Move and Close.
    if (HMENU menu = GetSystemMenu(Handle(), FALSE))
        for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
            DeleteMenu(menu, command, MF_BYCOMMAND);

    font_ = CreateFontFromDesc(DesignedWindowFont(dpi_));

    // Creation order is the tab order. The group's controls are the dialog's
    // own children, placed at the group's offset, so that the dialog keys and
    // the notifications need no forwarding.
    Child(L"BUTTON", u"フォント設定", BS_GROUPBOX | WS_GROUP, 0, kIdGrpMain, kGrpMain);
    Child(L"STATIC", u"クリップボードビュー", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, kIdLblClip, kLblClip);
    Child(L"STATIC", u"テキスト履歴", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, kIdLblText, kLblText);
    const DWORD editStyle = WS_TABSTOP | WS_GROUP | ES_READONLY | ES_AUTOHSCROLL;
    edtClip_.Attach(Child(L"EDIT", u"", editStyle, WS_EX_CLIENTEDGE, kIdEdtClip, kEdtClip));
    edtText_.Attach(Child(L"EDIT", u"", editStyle, WS_EX_CLIENTEDGE, kIdEdtText, kEdtText));
    btnOk_ = Child(L"BUTTON", u"OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON | BS_NOTIFY, 0, kIdBtnOk, kBtnOk);
    btnCancel_ = Child(L"BUTTON", u"キャンセル", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_NOTIFY, 0, kIdBtnCancel,
                       kBtnCancel);

    for (HWND edit : {edtClip_.Handle(), edtText_.Handle()})
        SubclassControl(edit, static_cast<UINT_PTR>(GetDlgCtrlID(edit)));
    dlgFont_.SetOwner(Handle());
}

HWND Win32SettingDialog::Child(const wchar_t* cls, const char16_t* text, DWORD style, DWORD exStyle, int id,
                               const DesignedBox& box) {
    HWND child = CreateWindowExW(exStyle, cls, W(text), WS_CHILD | WS_VISIBLE | style, ScaleToDpi(box.left, dpi_),
                                 ScaleToDpi(box.top, dpi_), ScaleToDpi(box.width, dpi_),
                                 ScaleToDpi(box.height, dpi_), Handle(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
    if (!child) throw Exception(u"ウィンドウを作成できません");
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    return child;
}

void Win32SettingDialog::Destroy() {
    if (Handle()) DestroyWindow(Handle());
    font_.Reset();
}

int Win32SettingDialog::ShowModal() {
    // Gone with its owner already: there is nothing to show.
    if (!Handle()) return mrCancel;
    result_ = 0;
    focus_ = nullptr;
    const bool ownerWasEnabled = owner_ && IsWindowEnabled(owner_);
    if (ownerWasEnabled) EnableWindow(owner_, FALSE);
    struct EndModal {
        Win32SettingDialog& dialog;
        bool enableOwner;
        ~EndModal() {
            // The owner first, so that it is the window that gets activated.
            if (enableOwner) EnableWindow(dialog.owner_, TRUE);
            if (dialog.Handle()) ShowWindow(dialog.Handle(), SW_HIDE);
        }
    } endModal{*this, ownerWasEnabled};

    ShowWindow(Handle(), SW_SHOWNORMAL);
    Focus(GetNextDlgTabItem(Handle(), nullptr, FALSE));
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
        if (PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return result_;
}

bool Win32SettingDialog::PreTranslate(const MSG& msg) {
    if (!Handle() || (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd))) return false;
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        // Enter presses OK, or Cancel when it has the focus; Escape presses nothing.
        if (msg.wParam == VK_RETURN) Close(GetFocus() == btnCancel_ ? mrCancel : mrOk);
        return true;
    }
    return IsDialogMessageW(Handle(), const_cast<MSG*>(&msg)) != FALSE;
}

void Win32SettingDialog::Close(int result) {
    if (!result_) result_ = result;
    // Wakes the modal loop also when this ran inside a sent message.
    if (Handle()) PostMessageW(Handle(), WM_NULL, 0, 0);
}

void Win32SettingDialog::Focus(HWND control) {
    if (!control) return;
    SetFocus(control);
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

void Win32SettingDialog::RestoreFocus() {
    HWND control = focus_ && IsWindow(focus_) ? focus_ : GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (control) SetFocus(control);
}

void Win32SettingDialog::ShowCancelAsDefault(bool cancel) {
    SendMessageW(btnOk_, BM_SETSTYLE, (cancel ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON) | BS_NOTIFY, TRUE);
    SendMessageW(btnCancel_, BM_SETSTYLE, (cancel ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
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
        case DM_GETDEFID:
            return MAKELRESULT(kIdBtnOk, DC_HASDEFID);
        case WM_NEXTDLGCTL:
            Focus(LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(Handle(), GetFocus(), wParam != 0));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT: {
            auto dc = reinterpret_cast<HDC>(wParam);
            auto control = reinterpret_cast<HWND>(lParam);
            COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
            if (control == edtClip_.Handle()) text = edtClip_.TextColor();
            if (control == edtText_.Handle()) text = edtText_.TextColor();
            SetTextColor(dc, text);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focused = GetFocus();
                if (focused && IsChild(Handle(), focused)) focus_ = focused;
            } else if (!HIWORD(wParam)) {
                RestoreFocus();
            }
            return 0;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        case WM_CLOSE:  // the close box, Alt+F4, the system menu
            Close(mrCancel);
            return 0;
        case WM_DESTROY:
            // Destroyed with its owner while shown: the loop must end.
            if (!result_) result_ = mrCancel;
            return 0;
        default:
            return DefWindowProcW(Handle(), message, wParam, lParam);
    }
}

LRESULT Win32SettingDialog::HandleControlMessage(HWND edit, UINT_PTR id, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    Win32FontEdit& box = id == static_cast<UINT_PTR>(kIdEdtClip) ? edtClip_ : edtText_;
    switch (message) {
        case WM_LBUTTONDOWN:
            box.pressed = true;
            break;
        case WM_CANCELMODE:
            box.pressed = false;
            break;
        case WM_LBUTTONUP: {
            // A click is a press and a release inside the box, as a button has it.
            LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
            const bool pressed = box.pressed;
            box.pressed = false;
            RECT client{};
            GetClientRect(edit, &client);
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (pressed && PtInRect(&client, at)) Guarded([&] { form_.edtClipClick(box); });
            return result;
        }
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
