#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "tests/e2e/Driver.h"

// A second copy of the driver can stand in for another viewer program that
// joins the chain and then dies without leaving it.
static int RunChainViewerChild() {
    HWND window = CreateWindowExW(0, L"STATIC", L"e2e viewer", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetClipboardViewer(window);
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, kChainViewerReadyEvent);
    if (ready) SetEvent(ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kChainViewerChildArg) == 0) return RunChainViewerChild();
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: morunami_e2e PATH\\TO\\Morunami.exe\n");
        return 2;
    }
    int wargc = 0;
    LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
    g_morunamiExe = wargv[wargc - 1];
    LocalFree(wargv);
    return RUN_ALL_TESTS();
}
