// A program of the end-to-end tests' own that does one thing to the
// clipboard as another program would, through a window of its own (so that
// it is the clipboard's owner or holder), then stays until it is closed or
// ended (an owner that is gone would be named as gone).
// Usage:
//   morunami_clipboard_helper copy TEXT [private]   puts the text (marked private)
//   morunami_clipboard_helper empty                 empties the clipboard
//   morunami_clipboard_helper hold MS               told to, holds the clipboard
//                                                   open MS ms
// Signals the event named by MORUNAMI_HELPER_READY (when set) once done (for
// hold: once it waits, again once it holds, and once it let go); hold waits
// for the event of that name with "-go" after it. Exits 1 when its call
// failed.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

namespace {

LRESULT CALLBACK HelperProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

HWND MakeWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HelperProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MorunamiE2EClipboardHelper";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"clipboard helper", 0, 0, 0, 0, 0, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

// Tries for two seconds; eagerly (no pause) when told to: a watcher that reads
// 50 ms after the writer closes must find the clipboard taken.
bool Open(HWND window, bool eager = false) {
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (!OpenClipboard(window)) {
        if (GetTickCount64() > deadline) return false;
        Sleep(eager ? 0 : 10);
    }
    return true;
}

void Put(UINT format, const void* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (size) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    if (!SetClipboardData(format, block)) GlobalFree(block);
}

std::wstring Name() {
    wchar_t name[256] = {};
    return GetEnvironmentVariableW(L"MORUNAMI_HELPER_READY", name, 256) ? name : L"";
}

void Signal() {
    const std::wstring name = Name();
    if (name.empty()) return;
    if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str())) {
        SetEvent(event);
        CloseHandle(event);
    }
}

// Answers its messages (an emptier of the clipboard sends its owner one)
// until closed, at most a minute.
void Stay() {
    SetTimer(nullptr, 0, 60000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER) break;
        DispatchMessageW(&msg);
    }
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    HWND window = MakeWindow();
    if (mode == L"copy" && argc > 2) {
        const std::wstring text = argv[2];
        const bool secret = argc > 3 && std::wstring(argv[3]) == L"private";
        if (!Open(window)) return 1;
        EmptyClipboard();
        Put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        if (secret) Put(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"), nullptr, 0);
        CloseClipboard();
    } else if (mode == L"empty") {
        if (!Open(window)) return 1;
        EmptyClipboard();
        CloseClipboard();
    } else if (mode == L"hold" && argc > 2) {
        const DWORD holdMs = static_cast<DWORD>(_wtoi(argv[2]));
        HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, (Name() + L"-go").c_str());
        if (!go) return 1;
        Signal();
        // Told right after another program's copy: before its watchers read it.
        if (WaitForSingleObject(go, 30000) != WAIT_OBJECT_0 || !Open(window, true)) return 1;
        Signal();
        Sleep(holdMs);
        CloseClipboard();
    } else {
        return 2;
    }
    Signal();
    Stay();
    return 0;
}
