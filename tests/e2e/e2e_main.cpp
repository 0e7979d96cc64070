#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/Driver.h"

int main(int argc, char** argv) {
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
