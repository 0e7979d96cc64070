// Appending to a real EDIT control through the line model, as the snapshot
// does: time per append on a 1 MB and a 4 MB history (run under Wine by
// scripts/bench.sh). Prints medians and their ratio.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "history/MemoLines.h"
#include "platform/win32/Win32Controls.h"

static double MedianAppendMicros(size_t historyBytes, int appends) {
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, 0, 0,
                                400, 300, nullptr, nullptr, nullptr, nullptr);
    Win32Memo memo;
    memo.Attach(edit);
    const std::u16string line = u"クリップボードの記録 recorded text 0123456789";
    std::u16string initial;
    while (initial.size() * 2 < historyBytes) initial += line + u"\r\n";
    memo.SetText(initial);
    MemoLines lines(memo);
    std::vector<double> micros;
    for (int i = 0; i < appends; ++i) {
        auto start = std::chrono::steady_clock::now();
        lines.Append(line);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    DestroyWindow(edit);
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    return micros[micros.size() / 2];
}

int main() {
    const int appends = 10000;
    double small = MedianAppendMicros(1 << 20, appends);
    double large = MedianAppendMicros(4 << 20, appends);
    std::printf("real EDIT control, %d appends: median %.1f us per append on 1 MB, %.1f us on 4 MB; ratio %.2f\n",
                appends, small, large, large / small);
    return 0;
}
