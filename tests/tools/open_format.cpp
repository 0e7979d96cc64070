// Opens the running Morunami's format viewer on a listed format, as a
// double-click on its name does; for scripts/screenshot.sh.
// Usage: morunami_open_format "HTML Format"
// Exits 0 once the viewer shows, 1 when the name or the viewer never comes.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "ui/ControlIds.h"

namespace {

BOOL CALLBACK FindList(HWND child, LPARAM found) {
    if (GetDlgCtrlID(child) != kIdLstClipMode) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

// The item's index, waiting up to 20 s for the name to be listed.
int WaitForItem(HWND& list, const std::wstring& name) {
    for (int tries = 0; tries < 200; ++tries, Sleep(100)) {
        HWND main = FindWindowW(kMainWindowClass, nullptr);
        list = nullptr;
        if (main) EnumChildWindows(main, FindList, reinterpret_cast<LPARAM>(&list));
        if (!list) continue;
        const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring item(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            item.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
            if (item == name) return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) {
        std::fprintf(stderr, "usage: morunami_open_format FORMAT-NAME\n");
        return 2;
    }
    const std::wstring name = argv[1];
    LocalFree(argv);
    HWND list = nullptr;
    const int index = WaitForItem(list, name);
    if (index < 0) {
        std::fprintf(stderr, "the format is not listed\n");
        return 1;
    }
    const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    const LPARAM at = MAKELPARAM(8, (index - top) * height + height / 2);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    for (int tries = 0; tries < 200; ++tries, Sleep(100)) {
        HWND viewer = FindWindowW(kFormatWindowClass, nullptr);
        if (viewer && IsWindowVisible(viewer)) return 0;
    }
    std::fprintf(stderr, "no format viewer\n");
    return 1;
}
