#include "platform/win32/Win32Controls.h"

#include <algorithm>
#include <vector>

#include "platform/Text.h"
#include "platform/win32/Win32Util.h"

// ---- Memo ------------------------------------------------------------------

void Win32Memo::Attach(HWND edit) {
    edit_ = edit;
    // The history has no size limit of its own.
    SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
}

std::u16string Win32Memo::GetText() const {
    size_t length = GetTextLength();
    std::u16string text(length, u'\0');
    if (length == 0) return text;
    LRESULT copied = SendMessageW(edit_, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::min<size_t>(static_cast<size_t>(copied), length));
    return text;
}

size_t Win32Memo::GetTextLength() const {
    return static_cast<size_t>(SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0));
}

size_t Win32Memo::GetLineCount() const {
    return static_cast<size_t>(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0));
}

std::u16string Win32Memo::GetTextRange(size_t start, size_t end) const {
    // The control's own buffer avoids copying the whole text for a short range.
    if (HLOCAL buffer = reinterpret_cast<HLOCAL>(SendMessageW(edit_, EM_GETHANDLE, 0, 0))) {
        if (const auto* text = static_cast<const char16_t*>(LocalLock(buffer))) {
            size_t length = GetTextLength();
            end = std::min(end, length);
            std::u16string range = start < end ? std::u16string(text + start, end - start) : u"";
            LocalUnlock(buffer);
            return range;
        }
    }
    std::u16string text = GetText();
    end = std::min(end, text.size());
    return start < end ? text.substr(start, end - start) : u"";
}

void Win32Memo::SetText(const std::u16string& text) {
    if (!SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())))
        throw Exception(std::u16string(kMemoLimitMessage));
}

TMemoSelection Win32Memo::GetSel() const {
    DWORD start = 0, end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {std::min(start, end), std::max(start, end)};
}

void Win32Memo::SetSel(size_t start, size_t end) {
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void Win32Memo::ReplaceSel(const std::u16string& text) {
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    size_t before = GetTextLength();
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    if (GetTextLength() != before - (selEnd - selStart) + text.size())
        throw Exception(std::u16string(kMemoLimitMessage));
}

void Win32Memo::ReplaceAll(const std::u16string& text) {
    // Emptied first: the control would add a removal at the same place to
    // the removal it can already undo (a Delete pressed at the start).
    SendMessageW(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    if (GetTextLength() != text.size()) throw Exception(std::u16string(kMemoLimitMessage));
}

void Win32Memo::ScrollCaret() { SendMessageW(edit_, EM_SCROLLCARET, 0, 0); }

void Win32Memo::SetEnabled(bool enabled) { EnableWindow(edit_, enabled); }

void Win32Memo::SetRedraw(bool redraw) {
    SendMessageW(edit_, WM_SETREDRAW, redraw, 0);
    if (redraw) InvalidateRect(edit_, nullptr, TRUE);
}

// ---- List box --------------------------------------------------------------

void Win32ListBox::Clear() { SendMessageW(list_, LB_RESETCONTENT, 0, 0); }

void Win32ListBox::Add(std::u16string_view line) {
    std::u16string copy(line);
    LRESULT r = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    if (r == LB_ERR || r == LB_ERRSPACE) throw Exception(std::u16string(kListInsertMessage));
}

// ---- Timer -----------------------------------------------------------------

void Win32Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    if (enabled) {
        if (!SetTimer(window_, id_, interval_, nullptr)) throw Exception(std::u16string(kNoTimerMessage));
    } else {
        KillTimer(window_, id_);
    }
    enabled_ = enabled;
}

// ---- Application -----------------------------------------------------------

Win32Application::~Win32Application() {
    if (shortcuts_) DestroyAcceleratorTable(shortcuts_);
}

void Win32Application::SetShortcuts(HWND window, HACCEL table) {
    if (shortcuts_) DestroyAcceleratorTable(shortcuts_);
    shortcutWindow_ = window;
    shortcuts_ = table;
}

namespace {
bool IsFor(HWND window, const MSG& msg) { return window && (msg.hwnd == window || IsChild(window, msg.hwnd)); }
}  // namespace

bool Win32Application::PreTranslate(MSG& msg) {
    // Only the dialog's own messages: the dialog manager would take the keys
    // of any other window too.
    if (IsFor(dialog_, msg) && IsDialogMessageW(dialog_, &msg)) return true;
    // Not the dialog manager for the main window: it would select the whole
    // text of a box the focus enters, and its Escape closes (destroys) the
    // parent of a multi-line edit.
    if (!IsFor(main_, msg)) return false;
    if (shortcuts_ && IsFor(shortcutWindow_, msg) && TranslateAcceleratorW(shortcutWindow_, shortcuts_, &msg))
        return true;
    return NavigationKey(msg);
}

bool Win32Application::NavigationKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_TAB && msg.wParam != VK_ESCAPE)) return false;
    // A control that holds the mouse is in the middle of a drag and takes its
    // own keys (Escape cancels a splitter drag).
    if (GetCapture()) return false;
    if (msg.wParam == VK_ESCAPE) return true;
    HWND focus = GetFocus();
    if (focus && !IsChild(main_, focus)) focus = nullptr;
    // The focus moves and nothing else: the box it enters keeps its selection.
    if (HWND next = GetNextDlgTabItem(main_, focus, GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
    return true;
}

void Win32Application::ProcessMessages() {
    MSG msg;
    while (!quit_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit_ = true;
            exitCode_ = static_cast<int>(msg.wParam);
            break;
        }
        if (!PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

int Win32Application::Run() {
    MSG msg;
    while (!quit_) {
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            exitCode_ = static_cast<int>(msg.wParam);
            break;
        }
        if (r < 0) break;
        if (!PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return exitCode_;
}

void Win32Application::SetBusyCursor(bool busy) {
    busy_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Win32Application::ShowException(const Exception& e) {
    std::u16string text = ErrorReportText(e.Message());
    MessageBoxW(main_ && IsWindow(main_) ? main_ : nullptr, W(text), W(kApplicationTitle),
                MB_OK | MB_ICONERROR);
}
