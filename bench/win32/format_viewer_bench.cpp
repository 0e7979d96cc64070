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
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/HexViewWindow.h"
#include "app/win32/TextViewWindow.h"
#include "bench/win32/AnswerProbe.h"
#include "bench/win32/ControlCosts.h"
#include "fakes/Fakes.h"
#include "formatview/FormatReadings.h"
#include "platform/SystemText.h"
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

// The same copy in a process of its own, as Morunami's is: the data comes
// from the writer's process. The child reports its milliseconds as its exit code.
double CopyInAnotherProcessMs() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --copy-alone";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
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
    WaitFor([&] { return (viewer = FindWindowExW(nullptr, nullptr, L"FormatForm", nullptr)) && IsWindowVisible(viewer); },
            20000);
    return viewer;
}

std::wstring Text(HWND w) {
    wchar_t buffer[512] = {};
    SendMessageW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

void OpenBigFormat(unsigned char fill, const char* what) {
    ClipboardWriter writer;
    const UINT format = RegisterClipboardFormatW(kBigName);
    writer.Put({{format, std::vector<unsigned char>(kBig, fill)}});
    std::vector<double> alone, opened;
    for (int run = 0; run < 3; ++run) alone.push_back(CopyInAnotherProcessMs());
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
    std::printf("open a 100 MB format of %s (double-click until the header shows it), median of 3: %.0f ms\n", what,
                Median(opened));
    std::printf("  the system's copy of the block alone (in another process, as Morunami's), median of 3: %.0f ms; beyond it: %.0f ms\n", Median(alone),
                Median(opened) - Median(alone));
}

// Milliseconds of a key and the paint it causes.
double KeyAndPaintMs(HexViewWindow& hex, WPARAM key, bool ctrl) {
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
    HexViewWindow hex;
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

// A 10 MB text: one line of "x", or lines of 98 "x" and a line break.
std::vector<std::uint8_t> TenMegabyteText(bool lines) {
    std::vector<std::uint8_t> utf16(10u * 1024 * 1024, 0);
    for (std::size_t i = 0, unit = 0; i < utf16.size(); i += 2, ++unit)
        utf16[i] = !lines ? 'x' : unit % 100 == 98 ? '\r' : unit % 100 == 99 ? '\n' : 'x';
    return utf16;
}

// Where the window's time goes for one 10 MB text: its reading, and its
// first 1 Mi characters shown, by an edit control (the baseline) and by the
// viewer's own text view.
void TextCosts(bool lines) {
    const std::vector<std::uint8_t> utf16 = TenMegabyteText(lines);
    const ISystemText& system = SystemText();
    std::vector<double> reads, fills;
    std::optional<TextView> view;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        view = ReadFormatText(13, u"CF_UNICODETEXT", utf16, TextContext{system, std::nullopt});
        reads.push_back(MillisSince(start));
    }
    HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                 nullptr);
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_READONLY | ES_MULTILINE |
                                    ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL,
                                0, 0, 640, 480, frame, nullptr, nullptr, nullptr);
    SendMessageW(edit, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    for (int run = 0; run < 3 && view; ++run) {
        const auto start = Clock::now();
        SetWindowTextW(edit, reinterpret_cast<const wchar_t*>(view->text.c_str()));
        UpdateWindow(edit);
        fills.push_back(MillisSince(start));
        SetWindowTextW(edit, L"");
    }
    DestroyWindow(edit);
    // The viewer's own text view, which lays out only what is in sight.
    FakeApplication app;
    TextViewWindow textView;
    textView.Create(app, frame, 1, WS_VISIBLE);
    MoveWindow(textView.Handle(), 0, 0, 640, 480, TRUE);
    std::vector<double> views;
    for (int run = 0; run < 5 && view; ++run) {
        const auto start = Clock::now();
        textView.SetText(view->text);
        UpdateWindow(textView.Handle());
        GdiFlush();
        views.push_back(MillisSince(start));
    }
    DestroyWindow(frame);
    std::printf("one 10 MB text (%s): its reading %.1f ms; its first %zu characters into an edit control %.1f ms, "
                "into the viewer's text view %.2f ms (medians)\n",
                lines ? "lines of 100" : "one line", Median(reads), view ? view->text.size() : 0,
                fills.empty() ? -1.0 : Median(fills), views.empty() ? -1.0 : Median(views));
}

// The main window's slowest answer while 100 texts of 10 MB come 10 a second
// (each with a small binary format beside it).
double SlowestAnswerMs(const MorunamiProcess& app, ClipboardWriter& writer) {
    bench::AnswerProbe probe(app.Main());
    std::wstring text(10u * 1024 * 1024 / 2, L'x');
    const UINT binary = RegisterClipboardFormatW(kBigName);
    for (int copy = 0; copy < 100; ++copy) {
        text[0] = static_cast<wchar_t>(L'A' + copy % 26);
        const auto start = Clock::now();
        writer.PutText(text, {{binary, std::vector<unsigned char>(64, static_cast<unsigned char>(0x80 + copy))}});
        const double left = 100 - MillisSince(start);
        if (left > 0) Sleep(static_cast<DWORD>(left));  // the pace of the changes, not a wait for anything
    }
    Sleep(2000);  // the last change's work, inside the probe's time
    const std::vector<double> answers = probe.Stop();
    return answers.empty() ? -1 : *std::max_element(answers.begin(), answers.end());
}

void AnswersWhileFollowing() {
    ClipboardWriter writer;
    writer.Empty();
    MorunamiProcess app;
    app.Command(cmdTextRec);  // the history would grow by a gigabyte otherwise
    const double closed = SlowestAnswerMs(app, writer);
    double open[2] = {-1, -1};
    const wchar_t* names[2] = {kBigName, L"CF_UNICODETEXT"};
    for (int pass = 0; pass < 2; ++pass) {
        writer.PutText(L"open", {{RegisterClipboardFormatW(kBigName), {1, 2, 3}}});
        WaitFor([&] { return ItemIndex(app, names[pass]) >= 0; });
        HWND viewer = OpenViewer(app, names[pass]);
        if (viewer) open[pass] = SlowestAnswerMs(app, writer);
        if (viewer) SendMessageW(viewer, WM_COMMAND, IDCANCEL, 0);
    }
    app.Close();
    writer.Empty();
    std::printf("main window's slowest answer while 100 texts of 10 MB come 10 a second: viewer closed %.1f ms; "
                "viewer open on a binary format beside them (the hex view) %.1f ms (ratio %.2f); on the text "
                "(its text view) %.1f ms (ratio %.2f)\n",
                closed, open[0], open[0] / closed, open[1], open[1] / closed);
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
    if (g_morunamiExe == L"--copy-alone") return static_cast<int>(CopyAloneMs(RegisterClipboardFormatW(kBigName)));
    HexViewCosts();
    TextCosts(false);
    TextCosts(true);
    OpenBigFormat(0xFF, "bytes 0xFF (the hex view)");
    OpenBigFormat('Z', "ASCII (the text view, its first 1 Mi characters on one line)");
    AnswersWhileFollowing();
    return 0;
}
