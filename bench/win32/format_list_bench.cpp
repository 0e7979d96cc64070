// Listing the formats of a clipboard that offers many registered ones, as the
// snapshot lists them while it holds the clipboard: one walk of the system's
// enumeration, against a walk restarted from the first format for each index.
// Both in one run, on the same clipboard. Run under Wine by scripts/bench.sh:
// format_list_bench [FORMATS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "clipboard/ClipboardAccess.h"
#include "platform/win32/Win32Clipboard.h"

namespace {

double MillisOf(void (*work)(TClipboardAccess&), TClipboardAccess& access) {
    auto start = std::chrono::steady_clock::now();
    work(access);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

size_t g_sink = 0;

void OneWalk(TClipboardAccess& access) {
    ClipboardAccessScope scope(access);
    g_sink += access.ClipboardFormats().size();
}

void WalkPerIndex(TClipboardAccess& access) {
    ClipboardAccessScope scope(access);
    const int count = access.ClipboardFormatCount();
    for (int i = 0; i < count; ++i) g_sink += access.ClipboardFormatAt(i);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // The walk per index grows with the square: at 1,000 formats it already
    // takes seconds under Wine, at 10,000 many minutes.
    const int formats = argc > 1 ? std::atoi(argv[1]) : 1000;
    // Offered for delayed rendering, as a program can offer them for free.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!OpenClipboard(owner)) return 1;
    EmptyClipboard();
    for (int i = 0; i < formats; ++i) {
        std::wstring name = L"Morunami bench format " + std::to_wstring(i);
        SetClipboardData(RegisterClipboardFormatW(name.c_str()), nullptr);
    }
    CloseClipboard();

    Win32Clipboard system;
    TClipboardAccess access(system);
    std::vector<double> once, perIndex;
    for (int run = 0; run < 3; ++run) {
        once.push_back(MillisOf(OneWalk, access));
        perIndex.push_back(MillisOf(WalkPerIndex, access));
    }
    const double a = Median(once), b = Median(perIndex);
    std::printf("listing %d formats (%d on the clipboard), median of 3: one walk %.1f ms, walk per index %.1f ms; "
                "ratio %.0f\n",
                formats, CountClipboardFormats(), a, b, b / a);
    DestroyWindow(owner);
    return g_sink == 0;
}
