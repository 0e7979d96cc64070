// Opens the running Morunami's change log through its system menu item, as
// choosing it does; for scripts/screenshot.sh.
// Usage: morunami_open_change_log
// Exits 0 once the log's window shows, 1 when the main window or the log
// never comes.
#include <windows.h>

#include <cstdio>

#include "ui/ActionRows.h"
#include "ui/ControlIds.h"

int main() {
    HWND main = nullptr;
    for (int tries = 0; tries < 200 && !main; ++tries, Sleep(100)) main = FindWindowW(kMainWindowClass, nullptr);
    if (!main) {
        std::fprintf(stderr, "no main window\n");
        return 1;
    }
    PostMessageW(main, WM_SYSCOMMAND, SystemMenuId(cmdChangeLog), 0);
    for (int tries = 0; tries < 200; ++tries, Sleep(100)) {
        HWND log = FindWindowW(kChangeLogWindowClass, nullptr);
        if (log && IsWindowVisible(log)) return 0;
    }
    std::fprintf(stderr, "no change log\n");
    return 1;
}
