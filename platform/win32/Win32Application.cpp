#include "platform/win32/Win32Application.h"

#include <algorithm>
#include <utility>

#include "platform/Text.h"
#include "platform/win32/Win32Util.h"

void Win32Application::SetShortcuts(HWND window, AcceleratorHandle table) {
    shortcutWindow_ = window;
    shortcuts_ = std::move(table);
}

void Win32Application::AddViewer(HWND viewer) {
    if (std::find(viewers_.begin(), viewers_.end(), viewer) == viewers_.end()) viewers_.push_back(viewer);
}

void Win32Application::RemoveViewer(HWND viewer) { std::erase(viewers_, viewer); }

namespace {
bool IsFor(HWND window, const MSG& msg) { return window && (msg.hwnd == window || IsChild(window, msg.hwnd)); }
}  // namespace

bool Win32Application::PreTranslate(MSG& msg) {
    // Only the dialog's own messages: the dialog manager would take the keys
    // of any other window too.
    if (IsFor(dialog_, msg) && IsDialogMessageW(dialog_, &msg)) return true;
    for (HWND viewer : viewers_)
        if (IsFor(viewer, msg)) return IsDialogMessageW(viewer, &msg) != FALSE;
    // Not the dialog manager for the main window: it would select the whole
    // text of a box the focus enters, and its Escape closes (destroys) the
    // parent of a multi-line edit.
    if (!IsFor(main_, msg)) return false;
    if (shortcuts_ && IsFor(shortcutWindow_, msg) && TranslateAcceleratorW(shortcutWindow_, shortcuts_.Get(), &msg))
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

bool Win32Application::KeepBusyCursor() const {
    if (!busy_) return false;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
}

void Win32Application::ShowException(const Exception& e) {
    std::u16string text = ErrorReportText(e.Message());
    MessageBoxW(main_ && IsWindow(main_) ? main_ : nullptr, W(text), W(kApplicationTitle),
                MB_OK | MB_ICONERROR);
}

bool Win32Application::AskYesNo(std::u16string_view question) {
    std::u16string text(question);
    return MessageBoxW(main_ && IsWindow(main_) ? main_ : nullptr, W(text), W(kApplicationTitle),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}
