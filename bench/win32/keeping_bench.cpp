// The window's answers while its history is kept: a private, running
// Morunami.exe with a history of about 40 MB records 100 copies, once with
// keeping off and once with it on, in the same run. A probe thread asks the
// window for an answer (WM_NULL) every few milliseconds throughout; the
// slowest answer of each pass is set side by side, and beside them the time
// the history control takes to hand out its whole text once (the one read a
// kept write costs the window).
// Run under Wine by scripts/bench.sh: keeping_bench PATH\TO\Morunami.exe [MB]
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/win32/AnswerProbe.h"
#include "bench/win32/ControlCosts.h"
#include "tests/e2e/Driver.h"
#include "tests/e2e/HistoryMemo.h"
#include "ui/ControlIds.h"
#include "ui/UFrmMain.h"

namespace {

struct Pass {
    double slowestMs = 0, p99Ms = 0, medianMs = 0;
    size_t answers = 0;
    bool recordedAll = false;
};

// 100 copies, each waited for until the view shows it, while the probe asks.
Pass RecordCopies(const MorunamiProcess& app, ClipboardWriter& writer, const char* name) {
    bench::AnswerProbe probe(app.Main());
    bool all = true;
    for (int copy = 0; copy < 100; ++copy) {
        const std::wstring text = std::wstring(L"copy ") + std::to_wstring(copy) + L" of the " +
                                  std::wstring(name, name + std::char_traits<char>::length(name)) + L" pass";
        writer.PutText(text);
        all = WaitFor([&] { return app.Text(kIdMemClipText) == text; }, 20000) && all;
        Sleep(50);  // copies a user makes, not a wait for anything
    }
    // The last change's write, well within its two seconds.
    Sleep(2500);
    std::vector<double> answers = probe.Stop();
    Pass pass;
    pass.answers = answers.size();
    pass.slowestMs = *std::max_element(answers.begin(), answers.end());
    std::sort(answers.begin(), answers.end());
    pass.medianMs = answers[answers.size() / 2];
    pass.p99Ms = answers[answers.size() * 99 / 100];
    pass.recordedAll = all;
    return pass;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) {
        std::fprintf(stderr, "usage: keeping_bench PATH\\TO\\Morunami.exe [MB]\n");
        return 2;
    }
    g_morunamiExe = argv[1];
    const size_t megabytes = argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 40;
    LocalFree(argv);
    // Half a byte per unit of UTF-16 on disk: ASCII lines of about 100.
    const std::wstring history = LinesOfText(megabytes * 1024 * 1024 / 2) + L"\r\n";
    ClipboardWriter writer;

    // The read a kept write costs the window: its control hands out the text.
    const double readMs = bench::MedianControlMillis(history, 3, false).getTextMs;
    Pass passes[2];
    std::uintmax_t keptBytes = 0;
    for (int keeping = 0; keeping < 2; ++keeping) {
        writer.Empty();
        MorunamiProcess app;
        FillHistory(HistoryMemo(app), history);
        if (keeping) {
            app.SystemCommand(SystemMenuId(cmdKeepHistory));
            WIN32_FILE_ATTRIBUTE_DATA data{};
            const std::wstring kept = app.Folder() + L"\\Morunami.history.txt";
            WaitFor([&] { return GetFileAttributesExW(kept.c_str(), GetFileExInfoStandard, &data) != 0; }, 20000);
        }
        passes[keeping] = RecordCopies(app, writer, keeping ? "kept" : "unkept");
        if (keeping) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            GetFileAttributesExW((app.Folder() + L"\\Morunami.history.txt").c_str(), GetFileExInfoStandard, &data);
            keptBytes = (std::uintmax_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        }
        app.Close();
    }
    std::printf("history of %zu units; 100 recorded copies each pass\n", history.size());
    for (int keeping = 0; keeping < 2; ++keeping)
        std::printf("  keeping %-3s: slowest answer %.1f ms, 99th percentile %.1f ms, median %.2f ms (%zu answers), "
                    "all recorded: %s\n",
                    keeping ? "on" : "off", passes[keeping].slowestMs, passes[keeping].p99Ms, passes[keeping].medianMs,
                    passes[keeping].answers, passes[keeping].recordedAll ? "yes" : "NO");
    std::printf("  ratio on/off of the slowest answers: %.2f\n", passes[1].slowestMs / passes[0].slowestMs);
    std::printf("  one read of the whole history (WM_GETTEXT of such a control, in process, median of 3): %.1f ms\n",
                readMs);
    std::printf("  kept file at the end: %ju bytes\n", keptBytes);
    return passes[0].recordedAll && passes[1].recordedAll && keptBytes > 0 ? 0 : 1;
}
