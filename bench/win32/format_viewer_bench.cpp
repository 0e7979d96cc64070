// The format viewer's costs under Wine, each beside its baseline in the same run:
//  - opening a 100 MB format in a running Morunami.exe, against this process
//    copying the same block off the clipboard by itself (the system's copy);
//  - the hex view on 100 MB jumping to its end and paging, painted, against
//    the same on 1 KB;
//  - the main window's slowest answer of 100 while the clipboard changes 10
//    times a second with 10 MB texts, with the viewer open on the text and
//    with it closed.
// Run under Wine by scripts/bench.sh: format_viewer_bench PATH\TO\Morunami.exe
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/Win32HexView.h"
#include "bench/win32/ControlCosts.h"
#include "fakes/Fakes.h"
#include "tests/e2e/Driver.h"
#include "ui/ControlIds.h"
#include "ui/UFrmMain.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Median;
using bench::MillisSince;

constexpr wchar_t kBigName[] = L"Morunami Bench Block";
constexpr std::size_t kBig = 100u * 1024 * 1024;

// The system's own copy: open, fetch, lock and copy the block, close.
double CopyAloneMs(UINT format) {
    HWND w = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const auto start = Clock::now();
    std::vector<unsigned char> copy;
    if (OpenClipboard(w)) {
        if (HANDLE h = GetClipboardData(format)) {
            if (const void* p = GlobalLock(h)) {
                copy.resize(GlobalSize(h));
                std::memcpy(copy.data(), p, copy.size());
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    const double ms = MillisSince(start);
    DestroyWindow(w);
    return copy.size() == kBig ? ms : -1;
}

int ItemIndex(const MorunamiProcess& app, const std::wstring& name) {
    const auto items = app.ListItems(kIdLstClipMode);
    const auto at = std::find(items.begin(), items.end(), name);
    return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

// Double-clicks the listed name; the viewer it opens.
HWND OpenViewer(const MorunamiProcess& app, const std::wstring& name) {
    HWND list = app.Control(kIdLstClipMode);
    const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    const LPARAM at = MAKELPARAM(8, (ItemIndex(app, name) - top) * height + height / 2);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    HWND viewer = nullptr;
    WaitFor([&] { return (viewer = FindWindowExW(nullptr, nullptr, L"TFrmFormat", nullptr)) && IsWindowVisible(viewer); },
            20000);
    return viewer;
}

std::wstring Text(HWND w) {
    wchar_t buffer[512] = {};
    SendMessageW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

void OpenBigFormat() {
    ClipboardWriter writer;
    const UINT format = RegisterClipboardFormatW(kBigName);
    writer.Put({{format, std::vector<unsigned char>(kBig, 0x5A)}});
    std::vector<double> alone, opened;
    for (int run = 0; run < 3; ++run) alone.push_back(CopyAloneMs(format));
    MorunamiProcess app;
    WaitFor([&] { return ItemIndex(app, kBigName) >= 0; }, 20000);
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        HWND viewer = OpenViewer(app, kBigName);
        const bool shown = viewer && WaitFor([&] {
            return Text(GetDlgItem(viewer, kIdFormatHeader)).find(L"104857600") != std::wstring::npos;
        }, 60000);
        opened.push_back(shown ? MillisSince(start) : -1);
        if (viewer) SendMessageW(viewer, WM_COMMAND, IDCANCEL, 0);
    }
    app.Close();
    writer.Empty();
    std::printf("open a 100 MB format (double-click until the header shows it), median of 3: %.0f ms\n",
                Median(opened));
    std::printf("  the system's copy of the block alone, median of 3: %.0f ms; beyond it: %.0f ms\n", Median(alone),
                Median(opened) - Median(alone));
}

// Milliseconds of a key and the paint it causes.
double KeyAndPaintMs(Win32HexView& hex, WPARAM key, bool ctrl) {
    BYTE state[256];
    GetKeyboardState(state);
    const BYTE saved = state[VK_CONTROL];
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(state);
    const auto start = Clock::now();
    SendMessageW(hex.Handle(), WM_KEYDOWN, key, 0);
    UpdateWindow(hex.Handle());
    GdiFlush();
    const double ms = MillisSince(start);
    state[VK_CONTROL] = saved;
    SetKeyboardState(state);
    return ms;
}

void HexViewCosts() {
    FakeApplication app;
    HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                 nullptr);
    Win32HexView hex;
    hex.Create(app, frame, 1, WS_VISIBLE);
    MoveWindow(hex.Handle(), 0, 0, 640, 480, TRUE);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, L"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    SendMessageW(hex.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    struct Figures {
        double endMs, pageMs;
    };
    auto measure = [&](std::size_t size) {
        hex.SetData(std::make_shared<const std::vector<std::uint8_t>>(size, 0x41));
        UpdateWindow(hex.Handle());
        std::vector<double> ends, pages;
        for (int run = 0; run < 21; ++run) {
            ends.push_back(KeyAndPaintMs(hex, VK_END, true));
            pages.push_back(KeyAndPaintMs(hex, VK_PRIOR, false));
            KeyAndPaintMs(hex, VK_HOME, true);
        }
        return Figures{Median(ends), Median(pages)};
    };
    const Figures small = measure(1024), big = measure(kBig);
    std::printf("hex view, Ctrl+End and paint, median of 21: 100 MB %.2f ms, 1 KB %.2f ms (ratio %.2f)\n", big.endMs,
                small.endMs, big.endMs / small.endMs);
    std::printf("hex view, Page Up and paint, median of 21: 100 MB %.2f ms, 1 KB %.2f ms (ratio %.2f)\n", big.pageMs,
                small.pageMs, big.pageMs / small.pageMs);
    DestroyWindow(frame);
    DeleteObject(font);
}

// The main window's slowest answer while 100 texts of 10 MB come 10 a second.
double SlowestAnswerMs(const MorunamiProcess& app, ClipboardWriter& writer) {
    std::atomic<bool> done = false;
    std::vector<double> answers;
    std::thread probe([&] {
        while (!done) {
            DWORD_PTR result = 0;
            const auto start = Clock::now();
            SendMessageTimeoutW(app.Main(), WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
            answers.push_back(MillisSince(start));
            Sleep(5);  // the probe's pace, not a wait for anything
        }
    });
    std::wstring text(10u * 1024 * 1024 / 2, L'x');
    for (int copy = 0; copy < 100; ++copy) {
        text[0] = static_cast<wchar_t>(L'A' + copy % 26);
        const auto start = Clock::now();
        writer.PutText(text);
        const double left = 100 - MillisSince(start);
        if (left > 0) Sleep(static_cast<DWORD>(left));  // the pace of the changes, not a wait for anything
    }
    done = true;
    probe.join();
    return answers.empty() ? -1 : *std::max_element(answers.begin(), answers.end());
}

void AnswersWhileFollowing() {
    ClipboardWriter writer;
    writer.Empty();
    MorunamiProcess app;
    app.Command(cmdTextRec);  // the history would grow by a gigabyte otherwise
    const double closed = SlowestAnswerMs(app, writer);
    writer.PutText(L"open");
    WaitFor([&] { return ItemIndex(app, L"CF_UNICODETEXT") >= 0; });
    HWND viewer = OpenViewer(app, L"CF_UNICODETEXT");
    const double open = SlowestAnswerMs(app, writer);
    if (viewer) SendMessageW(viewer, WM_COMMAND, IDCANCEL, 0);
    app.Close();
    writer.Empty();
    std::printf("main window's slowest answer while 100 texts of 10 MB come 10 a second: viewer closed %.1f ms, "
                "viewer open on the text %.1f ms (ratio %.2f)%s\n",
                closed, open, open / closed, viewer ? "" : " (THE VIEWER DID NOT OPEN)");
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) {
        std::fprintf(stderr, "usage: format_viewer_bench PATH\\TO\\Morunami.exe\n");
        return 2;
    }
    g_morunamiExe = argv[1];
    LocalFree(argv);
    HexViewCosts();
    OpenBigFormat();
    AnswersWhileFollowing();
    return 0;
}
