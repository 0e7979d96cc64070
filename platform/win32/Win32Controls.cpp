#include "platform/win32/Win32Controls.h"

#include <algorithm>
#include <vector>

#include <commctrl.h>
#include <windowsx.h>

#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/Text.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Font.h"
#include "platform/win32/Win32Util.h"

// ---- Callbacks -------------------------------------------------------------

namespace {
// The wrapper of a control, as a property of the control's window.
constexpr wchar_t kWrapperProp[] = L"Morunami.Control";
constexpr UINT_PTR kSubclassId = 1;
}  // namespace

// The window's property and subclass both point at this object, so they must go before it does.
Win32Control::~Win32Control() { Unbind(); }

void Win32Control::RaiseCallbacks(IApplication& reportTo) {
    if (!control_ || reportTo_) return;
    if (!SetWindowSubclass(control_, &Proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)) ||
        !SetPropW(control_, kWrapperProp, this)) {
        RemoveWindowSubclass(control_, &Proc, kSubclassId);
        throw Exception(SystemErrorText(GetLastError()));
    }
    // Set last: reportTo_ also marks the control as hooked, so a failed attempt can be repeated
    // and a second call after success does nothing.
    reportTo_ = &reportTo;
}

void Win32Control::Unbind() {
    // Runs from the destructor and from WM_NCDESTROY, whichever comes first; the cleared reportTo_
    // makes the second a no-op.
    if (!reportTo_) return;
    reportTo_ = nullptr;
    if (!IsWindow(control_)) return;
    RemovePropW(control_, kWrapperProp);
    RemoveWindowSubclass(control_, &Proc, kSubclassId);
}

void Win32Control::SetTextColor(std::int32_t color) {
    textColor_ = color;
    colored_ = true;
}

void Win32Control::RunCallback(const std::function<void()>& callback) { RunGuarded(*reportTo_, callback); }

bool Win32Control::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_COMMAND && message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC &&
        message != WM_CTLCOLORLISTBOX)
        return false;
    const auto control = reinterpret_cast<HWND>(lParam);
    if (!control) return false;  // a menu's or an accelerator's command
    auto* self = static_cast<Win32Control*>(GetPropW(control, kWrapperProp));
    if (!self) return false;
    switch (message) {
        case WM_COMMAND:
            if (!self->Notified(HIWORD(wParam))) return false;
            result = 0;
            return true;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX: {
            if (!self->colored_) return false;
            const auto dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, ColorFromDesc(self->textColor_));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            // This brush paints the rest of the control's background and matches the colour set
            // behind the text. It belongs to the system and must not be deleted.
            result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            return true;
        }
        default:
            return false;
    }
}

LRESULT CALLBACK Win32Control::Proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32Control*>(data);
    switch (message) {
        case WM_NCDESTROY:
            self->Unbind();
            break;
        case WM_KEYDOWN:
            self->Raise([&] { self->KeyDown(static_cast<WORD>(wParam)); });
            break;
        case WM_CONTEXTMENU:
            if (self->reportTo_ && self->ContextMenu(lParam)) return 0;
            break;
        case WM_COPY:
        case WM_CUT:
            if (self->reportTo_ && self->ClipboardCommand(message)) return 0;
            break;
        case WM_SETCURSOR: {
            bool set = false;
            self->Raise([&] { set = self->OnSetCursor && self->OnSetCursor(); });
            if (set) return TRUE;
            break;
        }
        default:
            break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

// ---- Memo ------------------------------------------------------------------

void Win32Memo::Attach(HWND edit) {
    Bind(edit);
    // The history has no size limit of its own.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

std::u16string Win32Memo::GetText() const {
    size_t length = GetTextLength();
    std::u16string text(length, u'\0');
    if (length == 0) return text;
    // WM_GETTEXT counts the terminator, so 5 units need 6; the sixth goes into the string's own
    // terminator. The reported length can be more than is copied, hence the cut after it.
    LRESULT copied = SendMessageW(Handle(), WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::min<size_t>(static_cast<size_t>(copied), length));
    return text;
}

size_t Win32Memo::GetTextLength() const {
    return static_cast<size_t>(SendMessageW(Handle(), WM_GETTEXTLENGTH, 0, 0));
}

size_t Win32Memo::GetLineCount() const {
    return static_cast<size_t>(SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0));
}

std::u16string Win32Memo::GetTextRange(size_t start, size_t end) const {
    // The control's own buffer avoids copying the whole text for a short range.
    const LocalLocked buffer(reinterpret_cast<HLOCAL>(SendMessageW(Handle(), EM_GETHANDLE, 0, 0)));
    // For a text of 10 units the range 8 to 20 is cut to 8 to 10, and a start at or past the end
    // gives an empty text. Without a buffer the whole text is copied instead.
    if (const auto* text = static_cast<const char16_t*>(buffer.Data())) {
        end = std::min(end, GetTextLength());
        return start < end ? std::u16string(text + start, end - start) : u"";
    }
    std::u16string text = GetText();
    end = std::min(end, text.size());
    return start < end ? text.substr(start, end - start) : u"";
}

void Win32Memo::SetText(const std::u16string& text) {
    if (!SendMessageW(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())))
        throw Exception(std::u16string(kMemoLimitMessage));
}

MemoSelection Win32Memo::GetSel() const {
    DWORD start = 0, end = 0;
    // Positions come through the pointers, as the return value packs them into 16 bits each and
    // fails for longer texts.
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {std::min(start, end), std::max(start, end)};
}

void Win32Memo::SetSel(size_t start, size_t end) {
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void Win32Memo::ReplaceSel(const std::u16string& text) {
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    size_t before = GetTextLength();
    SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    // EM_REPLACESEL returns nothing, so the length is what shows a cut text: 10 units with 2 to 5
    // selected and 4 put in must give 10 - 3 + 4 = 11.
    if (GetTextLength() != before - (selEnd - selStart) + text.size())
        throw Exception(std::u16string(kMemoLimitMessage));
}

void Win32Memo::ReplaceAll(const std::u16string& text) {
    // Emptied first: the control would add a removal at the same place to
    // the removal it can already undo (a Delete pressed at the start).
    SendMessageW(Handle(), EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(Handle(), EM_SETSEL, 0, -1);
    // TRUE makes the replacement undoable, where ReplaceSel passes FALSE.
    SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    if (GetTextLength() != text.size()) throw Exception(std::u16string(kMemoLimitMessage));
}

void Win32Memo::ScrollCaret() { SendMessageW(Handle(), EM_SCROLLCARET, 0, 0); }

void Win32Memo::SetEnabled(bool enabled) { EnableWindow(Handle(), enabled); }

void Win32Memo::SetRedraw(bool redraw) {
    SendMessageW(Handle(), WM_SETREDRAW, redraw, 0);
    if (redraw) InvalidateRect(Handle(), nullptr, TRUE);
}

bool Win32Memo::Notified(WORD code) {
    if (code != EN_CHANGE || !OnChange) return false;
    Raise(OnChange);
    return true;
}

void Win32Memo::KeyDown(WORD key) {
    if (OnKeyDown) OnKeyDown(key, GetKeyState(VK_CONTROL) < 0);
}

bool Win32Memo::ContextMenu(LPARAM at) {
    if (!OnContextMenu) return false;
    POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == -1) {
        screen = MenuPointAtCaret();
    } else {
        // On a scroll bar the system's scroll menu stays.
        POINT client = screen;
        RECT inside{};
        ScreenToClient(Handle(), &client);
        GetClientRect(Handle(), &inside);
        if (!PtInRect(&inside, client)) return false;
    }
    // As the system's edit menu does: its commands act where the keyboard is.
    if (!Focused()) SetFocus();
    Raise([&] { OnContextMenu(screen); });
    return true;
}

bool Win32Memo::ClipboardCommand(UINT message) {
    const std::function<void()>& command = message == WM_CUT ? OnCut : OnCopy;
    if (!command) return false;
    Raise(command);
    return true;
}

POINT Win32Memo::MenuPointAtCaret() const {
    POINT at{};
    if (Focused()) GetCaretPos(&at);
    int lineHeight = 0;
    if (HDC dc = GetDC(Handle())) {
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics)) lineHeight = metrics.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(Handle(), dc);
    }
    RECT client{};
    GetClientRect(Handle(), &client);
    at.x = std::clamp<LONG>(at.x, 0, client.right);
    at.y = std::clamp<LONG>(at.y + lineHeight, 0, client.bottom);
    ClientToScreen(Handle(), &at);
    return at;
}

// ---- List box --------------------------------------------------------------

bool Win32ListBox::Notified(WORD code) {
    if (code != LBN_DBLCLK || !OnDoubleClick) return false;
    Raise(OnDoubleClick);
    return true;
}

void Win32ListBox::KeyDown(WORD key) {
    if (key == VK_RETURN && OnEnter) OnEnter();
}

void Win32ListBox::Clear() { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }

void Win32ListBox::Add(std::u16string_view line) {
    std::u16string copy(line);
    LRESULT r = SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    if (r == LB_ERR || r == LB_ERRSPACE) throw Exception(std::u16string(kListInsertMessage));
}

void Win32ListBox::BeginUpdate() {
    if (updates_++ == 0) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void Win32ListBox::EndUpdate() {
    // Calls nest: two begins and two ends count 1, 2, 1, 0, and only the last end redraws. An end
    // without a begin is ignored.
    if (updates_ == 0 || --updates_ > 0) return;
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

// ---- Timer -----------------------------------------------------------------

void Win32Timer::SetEnabled(bool enabled) {
    // Setting a running timer again would restart its interval, so a repeated enable does nothing.
    if (enabled == enabled_) return;
    if (enabled) {
        if (!SetTimer(window_, id_, interval_, nullptr)) throw Exception(std::u16string(kNoTimerMessage));
    } else {
        KillTimer(window_, id_);
    }
    // Not reached when SetTimer fails, so after the exception the timer still counts as off.
    enabled_ = enabled;
}
