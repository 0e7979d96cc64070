#pragma once
// What an EDIT control like the history costs by itself, in the benchmark's
// own process: the baseline the program's times are set against.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

inline double MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The control's own costs of taking the text and of handing it out again: an
// EDIT control with the history's styles, size and font, shown, in this process.
struct ControlCosts {
    double setTextMs, getTextMs;
};
// setEveryRun false: the text goes in once (and is timed once).
inline ControlCosts MedianControlMillis(const std::wstring& text, int runs, bool setEveryRun) {
    HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 469, 303, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE |
                                    ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN,
                                1, 1, 467, 301, frame, nullptr, nullptr, nullptr);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    std::vector<double> setTimes, getTimes;
    for (int run = 0; run < runs; ++run) {
        if (run == 0 || setEveryRun) {
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
            auto start = std::chrono::steady_clock::now();
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            UpdateWindow(edit);
            setTimes.push_back(MillisSince(start));
        }
        auto start = std::chrono::steady_clock::now();
        const size_t length = static_cast<size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
        std::wstring got(length, L'\0');
        SendMessageW(edit, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(got.data()));
        getTimes.push_back(MillisSince(start));
    }
    DestroyWindow(frame);
    DeleteObject(font);
    return {Median(setTimes), Median(getTimes)};
}

}  // namespace bench
