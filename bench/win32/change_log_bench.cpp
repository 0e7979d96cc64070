// The window's answers while another process changes the clipboard a
// thousand times a second, with the change log's window closed and open, in
// the same run and the same program: closed, open, closed, open, 10 s each.
// A probe thread asks the main window for an answer (WM_NULL) every few
// milliseconds throughout; the slowest answer of each pass is set side by
// side. Then the log's memory: the log takes one row per change the window
// reads (a storm's changes fold into a row every 50 ms or so, with the count
// it skipped), so it is filled with changes paced one by one, each waited for,
// until it holds its 10,000 rows (about ten minutes under Wine); the program's
// working set then is set against the same program before the first pass.
// Recording text into the history is off, so that the history does not grow
// with the changes and the figures are the log's.
// Run under Wine by scripts/bench.sh:
//   change_log_bench PATH\TO\Morunami.exe [SECONDS] [PER_SECOND] [ROWS]
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/win32/AnswerProbe.h"
#include "tests/e2e/Driver.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/ActionRows.h"
#include "ui/ControlIds.h"

namespace {

struct Pass {
    bool logOpen = false;
    double slowestMs = 0, p99Ms = 0, medianMs = 0;
    size_t answers = 0, changes = 0, refusalsReported = 0;
    double seconds = 0;
};

// Changes the clipboard at the given pace (as fast as it can when the
// clipboard is slower) while the probe asks.
Pass Storm(const MorunamiProcess& app, ClipboardWriter& writer, bool logOpen, int seconds, int perSecond,
           size_t& serial) {
    bench::AnswerProbe probe(app.Main());
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    Pass pass;
    pass.logOpen = logOpen;
    for (auto now = start; now < end; now = std::chrono::steady_clock::now()) {
        const auto due = start + std::chrono::microseconds(1000000LL * static_cast<long long>(pass.changes) / perSecond);
        if (now < due) {
            Sleep(0);  // the pace, not a wait for anything
            continue;
        }
        // About 120 characters, so that each row's content is full.
        writer.PutText(L"change " + std::to_wstring(serial++) +
                       L" of the storm: a text long enough to fill the content of its row, past its hundredth "
                       L"character");
        ++pass.changes;
        // A read refused while the writer holds the clipboard is reported in
        // a message box, as always; dismissed as a user would, or the window
        // would sit in the box's loop for the rest of the pass.
        if (pass.changes % 50 == 0)
            if (HWND box = app.FindMessageBox()) {
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                ++pass.refusalsReported;
            }
    }
    if (HWND box = app.FindMessageBox()) PostMessageW(box, WM_COMMAND, IDOK, 0);
    pass.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The last batch shown, the last change read.
    Sleep(500);
    std::vector<double> answers = probe.Stop();
    pass.answers = answers.size();
    pass.slowestMs = *std::max_element(answers.begin(), answers.end());
    std::sort(answers.begin(), answers.end());
    pass.medianMs = answers[answers.size() / 2];
    pass.p99Ms = answers[answers.size() * 99 / 100];
    return pass;
}

HWND WaitForLog(const MorunamiProcess& app) {
    HWND log = nullptr;
    WaitFor([&] { return (log = windriver::FindWindowOf(app.ProcessId(), kChangeLogWindowClass, app.Main())); },
            10000);
    return log;
}

double Megabytes(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) {
        std::fprintf(stderr, "usage: change_log_bench PATH\\TO\\Morunami.exe [SECONDS] [PER_SECOND] [ROWS]\n");
        return 2;
    }
    g_morunamiExe = argv[1];
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 10;
    const int perSecond = argc > 3 ? _wtoi(argv[3]) : 1000;
    const int fillRows = argc > 4 ? _wtoi(argv[4]) : 10000;
    LocalFree(argv);

    ClipboardWriter writer;
    writer.Empty();
    MorunamiProcess app;
    app.Command(cmdTextRec);  // recording off: the history stays empty
    app.Sync();
    Sleep(1000);  // the start's own work done
    const MorunamiProcess::WorkingSet before = app.Memory();

    size_t serial = 0;
    std::vector<Pass> passes;
    HWND log = nullptr;
    for (int round = 0; round < 2; ++round) {
        for (bool open : {false, true}) {
            if (open) {
                app.SystemCommand(SystemMenuId(cmdChangeLog));
                log = WaitForLog(app);
                if (!log) {
                    std::fprintf(stderr, "the change log never opened\n");
                    return 1;
                }
            } else if (log) {
                PostMessageW(log, WM_COMMAND, IDCANCEL, 0);
                WaitFor([&] { return !IsWindowVisible(log); });
            }
            passes.push_back(Storm(app, writer, open, seconds, perSecond, serial));
        }
    }
    // The log filled one read change at a time (the list catches up in its batches).
    const HWND list = GetDlgItem(log, kIdChangeLogList);
    Sleep(300);  // the list's last batch
    const int stormRows = windriver::ListViewCount(list);
    const auto fillStart = std::chrono::steady_clock::now();
    size_t filled = 0;
    int rows = 0;
    while ((rows = windriver::ListViewCount(list)) < fillRows && filled < static_cast<size_t>(fillRows) + 200) {
        const std::wstring text = L"row " + std::to_wstring(serial++) +
                                  L" of the filling: a text long enough to fill the content of its row, past its "
                                  L"hundredth character";
        writer.PutText(text);
        if (!WaitFor([&] { return app.Text(kIdMemClipText) == text; }, 10000)) break;
        if (++filled % 1000 == 0) std::fprintf(stderr, "  filling: %d rows\n", rows);
    }
    WaitFor([&] { return windriver::ListViewCount(list) >= fillRows; }, 5000);
    app.Sync();
    rows = windriver::ListViewCount(list);
    const double fillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - fillStart).count();
    const MorunamiProcess::WorkingSet after = app.Memory();
    app.Close();

    double slowest[2] = {0, 0}, medianSum[2] = {0, 0};
    std::printf("the clipboard changed by another process, %d s per pass, aiming at %d a second\n", seconds,
                perSecond);
    for (size_t i = 0; i < passes.size(); ++i) {
        const Pass& p = passes[i];
        std::printf("  log %-6s: %zu changes (%.0f a second); slowest answer %.1f ms, 99th percentile %.1f ms, "
                    "median %.2f ms (%zu answers); %zu refused reads reported and dismissed\n",
                    p.logOpen ? "open" : "closed", p.changes, static_cast<double>(p.changes) / p.seconds,
                    p.slowestMs, p.p99Ms, p.medianMs, p.answers, p.refusalsReported);
        slowest[p.logOpen] = std::max(slowest[p.logOpen], p.slowestMs);
        medianSum[p.logOpen] += p.medianMs;
    }
    std::printf("  ratio open/closed of the slowest answers: %.2f (goal: at most 1.2); of the median answers: %.2f\n",
                slowest[1] / slowest[0], medianSum[1] / medianSum[0]);
    std::printf("  the log's rows after the four passes: %d (one per read, with the changes it skipped)\n",
                stormRows);
    std::printf("  the log's rows at the end: %d (the ring keeps 10,000; %zu changes read one by one to fill it, "
                "%.0f s)\n",
                rows, filled, fillSeconds);
    std::printf("  working set: %.1f MB before the first change, %.1f MB with the log full: %.1f MB more "
                "(peak %.1f MB)\n",
                Megabytes(before.now), Megabytes(after.now), Megabytes(after.now) - Megabytes(before.now),
                Megabytes(after.peak));
    // Fewer rows than asked for only when the log's byte limit holds it lower.
    return rows > 0 ? 0 : 1;
}
