// Listing and showing a clipboard that offers many registered formats, in a
// visible list box as the main window's: the old way (a walk of
// EnumClipboardFormats, names and lines added while the clipboard is held,
// the list redrawn after every line) against today's (the formats read at
// once, the clipboard let go, then names and lines with the redraw off). Both
// in one run, on the same clipboard, for each count given. Run under Wine by
// scripts/bench.sh: format_list_bench [FORMATS...] (1000 10000 when none)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "clipboard/ClipboardAccess.h"
#include "clipboard/FormatNames.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32Controls.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    double held = 0;   // the clipboard open
    double total = 0;  // from the start until the list is drawn
};

// Until the list has drawn what it holds.
void Show(HWND list) {
    UpdateWindow(list);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

Figures OldWay(Win32Clipboard& system, HWND list) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    Show(list);
    const auto start = Clock::now();
    std::uint32_t error = 0;
    if (!system.Open(error)) std::exit(1);
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        const std::u16string name = ClipFormatName(system, format);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    system.Close();
    Figures f;
    f.held = MillisSince(start);
    Show(list);
    f.total = MillisSince(start);
    return f;
}

// namesWhileHeld: the names looked up before the clipboard is let go, to
// show what that alone costs the hold.
Figures NewWay(ClipboardAccess& access, Win32ListBox& list, bool namesWhileHeld) {
    list.Clear();
    Show(list.Handle());
    const auto start = Clock::now();
    std::vector<std::uint32_t> formats;
    std::vector<std::u16string> names;
    Figures f;
    {
        ClipboardAccessScope scope(access);
        formats = access.ClipboardFormats();
        if (namesWhileHeld)
            for (std::uint32_t format : formats) names.push_back(ClipFormatName(access.System(), format));
    }
    f.held = MillisSince(start);
    if (!namesWhileHeld)
        for (std::uint32_t format : formats) names.push_back(ClipFormatName(access.System(), format));
    {
        ListBoxUpdate update(list);
        for (const auto& name : names) list.Add(name);
    }
    Show(list.Handle());
    f.total = MillisSince(start);
    return f;
}

Figures Median(std::vector<Figures> runs) {
    auto median = [&](double Figures::*field) {
        std::vector<double> v;
        for (const auto& r : runs) v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(&Figures::held), median(&Figures::total)};
}

void Offer(HWND owner, int formats) {
    // Offered for delayed rendering, as a program can offer them for free.
    if (!OpenClipboard(owner)) std::exit(1);
    EmptyClipboard();
    for (int i = 0; i < formats; ++i) {
        std::wstring name = L"Morunami bench format " + std::to_wstring(i);
        SetClipboardData(RegisterClipboardFormatW(name.c_str()), nullptr);
    }
    CloseClipboard();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000};

    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    HWND frame = CreateWindowExW(0, L"STATIC", L"format list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                 500, nullptr, nullptr, nullptr, nullptr);
    HWND listWindow = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                                          LBS_NOINTEGRALHEIGHT,
                                      0, 0, 380, 460, frame, nullptr, nullptr, nullptr);
    Win32ListBox list;
    list.Attach(listWindow);
    Win32Clipboard system;
    system.SetOwner(owner);
    ClipboardAccess access(system);

    bool same = true;
    for (int count : counts) {
        Offer(owner, count);
        // The old way grows with every line drawn: one run is enough to see it.
        const Figures before = OldWay(system, listWindow);
        const LRESULT oldLines = SendMessageW(listWindow, LB_GETCOUNT, 0, 0);
        std::vector<Figures> held, after;
        for (int run = 0; run < 3; ++run) {
            held.push_back(NewWay(access, list, true));
            after.push_back(NewWay(access, list, false));
        }
        const LRESULT newLines = SendMessageW(listWindow, LB_GETCOUNT, 0, 0);
        same = same && oldLines == newLines && newLines >= count;
        const Figures a = Median(after), h = Median(held);
        std::printf("%d formats (%d listed): before %.1f ms shown, clipboard held %.1f ms; "
                    "after (median of 3) %.1f ms shown, held %.2f ms (%.1f ms if the names are looked up "
                    "while held); %.0fx faster\n",
                    count, static_cast<int>(newLines), before.total, before.held, a.total, a.held, h.held,
                    before.total / a.total);
    }
    DestroyWindow(frame);
    DestroyWindow(owner);
    return same ? 0 : 1;
}
