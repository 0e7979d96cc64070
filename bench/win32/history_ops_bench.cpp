// Each history command of a private, running Morunami.exe on a history of
// 100,000 generated lines: time from the command until its handler has ended
// (bracket included: the history redrawn, the caret at 0). Median of 3 runs,
// set against the time the history control takes to receive the same text,
// and beside the time of the operation's own work on the text in this process.
// Then F3 for a match in the history's last 1% from its start: the time until
// the match is selected, set against the time such a control takes to hand
// out its whole text once (the search's read).
// Run under Wine by scripts/bench.sh: history_ops_bench PATH\TO\Morunami.exe [LINES] [--find]
// (--find: F3 alone)
// history_ops_bench PATH\TO\Morunami.exe LINES --memory [OTHER\Morunami.exe...]: the peak
// working set of each command instead, for each exe in turn on the same text.
#include <windows.h>
#include <dlgs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/HistoryData.h"
#include "bench/win32/ControlCosts.h"
#include "history/LineOps.h"
#include "history/LineSort.h"
#include "history/LineTools.h"
#include "history/TextSearch.h"
#include "history/Transpose.h"
#include "platform/SystemText.h"
#include "tests/e2e/Driver.h"
#include "tests/e2e/HistoryMemo.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/ControlIds.h"
#include "ui/UFrmMain.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::ControlCosts;
using bench::Median;
using bench::MedianControlMillis;
using bench::MillisSince;

// Lines of the line model, from the control's own count (the generated text
// has no lone CR or LF, and no line wraps).
size_t HistoryLineCount(HWND memo) {
    size_t count = static_cast<size_t>(SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
    LRESULT lastStart = SendMessageW(memo, EM_LINEINDEX, count - 1, 0);
    bool lastEmpty = SendMessageW(memo, EM_LINELENGTH, lastStart, 0) == 0;
    return lastEmpty ? count - 1 : count;
}

struct Operation {
    int command;
    const char* name;
    // The operation's work on the text alone, as the handler calls it.
    std::function<std::u16string(std::u16string_view)> core;
};

double MedianCoreMillis(const std::function<void()>& work, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        work();
        times.push_back(MillisSince(start));
    }
    return Median(times);
}

// F3 from the start of the history until the match is selected.
bool BenchFindNext(const MorunamiProcess& app, const std::u16string& text, double getTextMs, int runs) {
    const std::u16string needle = NeedleNearEnd(text);
    const size_t at = FindInText(text, needle, 0, 0, {false, true}).value_or(SIZE_MAX);
    if (needle.empty() || at == SIZE_MAX) {
        std::fprintf(stderr, "no search text near the end of the history\n");
        return false;
    }
    // The search becomes the last search through the Find dialog.
    app.Command(cmdFind);
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = windriver::FindWindowOf(app.ProcessId(), L"#32770", app.Main())) != nullptr; })) {
        std::fprintf(stderr, "no Find dialog\n");
        return false;
    }
    const std::wstring what(needle.begin(), needle.end());
    SelectInHistory(app, 0, 0);
    SendMessageW(GetDlgItem(dialog, edt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(what.c_str()));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    const std::pair<DWORD, DWORD> match(static_cast<DWORD>(at), static_cast<DWORD>(at + needle.size()));
    std::vector<double> times;
    bool well = HistorySelection(app) == match;
    for (int run = 0; run < runs; ++run) {
        SelectInHistory(app, 0, 0);
        auto start = Clock::now();
        RunCommand(app, cmdFindNext);
        times.push_back(MillisSince(start));
        well = well && HistorySelection(app) == match;
    }
    std::printf("\nF3 from the start to a match at unit %zu of %zu: median %.0f ms, min %.0f ms;\n"
                "   reading the text once (WM_GETTEXT, baseline control): %.0f ms; beyond it: %.0f ms;\n"
                "   the search core alone in this process: %.1f ms; match selected: %s\n",
                at, text.size(), Median(times), *std::min_element(times.begin(), times.end()), getTextMs,
                Median(times) - getTextMs, MedianCoreMillis([&] { FindInText(text, needle, 0, 0, {false, true}); }, runs),
                well ? "yes" : "NO");
    return well;
}

// The Linux process of a program under Wine, found by the folder its exe runs
// from (Wine names the Windows path in the process's command line); 0 when
// there is none.
unsigned UnixPidOf(const std::wstring& folder) {
    const std::wstring leaf = folder.substr(folder.find_last_of(L'\\') + 1);
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(L"Z:\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    unsigned found = 0;
    do {
        const std::wstring name = entry.cFileName;
        if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
        HANDLE file = CreateFileW((L"Z:\\proc\\" + name + L"\\cmdline").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        char buffer[4096];
        DWORD read = 0;
        ReadFile(file, buffer, sizeof buffer, &read, nullptr);
        CloseHandle(file);
        const std::string line(buffer, read);
        const std::string narrowLeaf(leaf.begin(), leaf.end());  // the driver's folders are ASCII
        if (line.find(narrowLeaf) != std::string::npos && line.find("Morunami.exe") != std::string::npos)
            found = static_cast<unsigned>(std::wcstoul(name.c_str(), nullptr, 10));
    } while (!found && FindNextFileW(find, &entry));
    FindClose(find);
    return found;
}

// Starts the kernel's count of the process's peak resident set (which Wine
// reports as the peak working set) again from what it holds now.
bool ResetPeakWorkingSet(unsigned unixPid) {
    HANDLE file = CreateFileW((L"Z:\\proc\\" + std::to_wstring(unixPid) + L"\\clear_refs").c_str(),
                              GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool done = WriteFile(file, "5", 1, &written, nullptr) && written == 1;
    CloseHandle(file);
    return done;
}

// For each exe: a fresh history of the text before each command; the peak
// working set during the command above the working set just before it.
int BenchMemory(const std::vector<std::wstring>& exes, const std::wstring& text,
                std::span<const Operation> operations) {
    const double textMb = text.size() * 2 / 1048576.0;
    std::vector<std::vector<double>> peaks(exes.size());
    std::vector<double> filled(exes.size());
    for (size_t e = 0; e < exes.size(); ++e) {
        g_morunamiExe = exes[e];
        MorunamiProcess app;
        app.Command(cmdTextRec);
        const unsigned pid = UnixPidOf(app.Folder());
        if (!pid) {
            std::fprintf(stderr, "no Linux process found for %ls\n", exes[e].c_str());
            return 1;
        }
        HWND memo = HistoryMemo(app);
        for (const Operation& op : operations) {
            FillHistory(memo, text);
            app.Sync();
            if (!ResetPeakWorkingSet(pid)) {
                std::fprintf(stderr, "cannot reset the peak working set of process %u\n", pid);
                return 1;
            }
            const MorunamiProcess::WorkingSet before = app.Memory();
            RunCommand(app, op.command);
            const MorunamiProcess::WorkingSet after = app.Memory();
            filled[e] = before.now / 1048576.0;
            peaks[e].push_back((after.peak - std::min(after.peak, before.now)) / 1048576.0);
        }
        app.Close();
    }
    std::printf("peak working set of each command above the working set just before it (MB; x: as a multiple\n"
                "of the history's %.1f MB), exe by exe:\n", textMb);
    for (size_t e = 0; e < exes.size(); ++e)
        std::printf("  [%zu] %ls (working set with the history: %.0f MB)\n", e + 1, exes[e].c_str(), filled[e]);
    std::printf("%-20s", "operation");
    for (size_t e = 0; e < exes.size(); ++e) std::printf(" %9s%zu %5s", "MB ", e + 1, "x");
    std::printf("\n");
    for (size_t i = 0; i < operations.size(); ++i) {
        std::printf("%-20s", operations[i].name);
        for (size_t e = 0; e < exes.size(); ++e) std::printf(" %10.1f %5.2f", peaks[e][i], peaks[e][i] / textMb);
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) {
        std::fprintf(stderr, "usage: history_ops_bench PATH\\TO\\Morunami.exe [LINES [--find | --memory [OTHER.exe...]]]\n");
        return 2;
    }
    g_morunamiExe = argv[1];
    const size_t lines = argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 100000;
    const bool findOnly = argc > 3 && std::wstring(argv[3]) == L"--find";
    const bool memory = argc > 3 && std::wstring(argv[3]) == L"--memory";
    std::vector<std::wstring> exes{argv[1]};
    if (memory) exes.insert(exes.end(), argv + 4, argv + argc);
    LocalFree(argv);
    const int runs = 3;

    std::u16string generated = GenerateHistory(lines, kBenchSeed);
    const std::wstring text(generated.begin(), generated.end());

    const ISystemText& sys = SystemText();
    const Operation operations[] = {
        {cmdAscSort, "ascending sort", SortLinesAscending},
        {cmdDescSort, "descending sort", SortLinesDescending},
        {cmdDelLine, "delete empty lines", [](std::u16string_view t) { return DeleteEmptyLines(t); }},
        {cmdDelSpc, "trim lines", [](std::u16string_view t) { return TrimLines(t); }},
        {cmdDupDel, "delete duplicates", [](std::u16string_view t) { return DeleteConsecutiveDuplicates(t); }},
        {cmdUCase, "upper case", [&](std::u16string_view t) { return MapCase(t, true, sys); }},
        {cmdLCase, "lower case", [&](std::u16string_view t) { return MapCase(t, false, sys); }},
        {cmdGridChg, "transpose", TransposeTable},
        // The history menu's own tools.
        {cmdDupDelAll, "delete all duplicates",
         [](std::u16string_view t) { return DeleteAllDuplicateLines(std::u16string(t)); }},
        {cmdJoinComma, "join with commas", [](std::u16string_view t) { return JoinLinesWith(std::u16string(t), u","); }},
        {cmdIgnoreCaseSort, "sort ignoring case", [&](std::u16string_view t) { return SortLinesIgnoringCase(t, sys); }},
        {cmdNaturalSort, "natural sort", SortLinesNatural},
        {cmdReverseLines, "reverse lines", [](std::u16string_view t) { return ReverseLines(std::u16string(t)); }},
        {cmdHalfWidth, "to half width",
         [&](std::u16string_view t) { return MapWidthAndKana(std::u16string(t), WidthKanaMapping::FullToHalfWidth, sys); }},
        {cmdFullWidth, "to full width",
         [&](std::u16string_view t) { return MapWidthAndKana(std::u16string(t), WidthKanaMapping::HalfToFullWidth, sys); }},
        {cmdKatakana, "to katakana",
         [&](std::u16string_view t) { return MapWidthAndKana(std::u16string(t), WidthKanaMapping::HiraganaToKatakana, sys); }},
        {cmdHiragana, "to hiragana",
         [&](std::u16string_view t) { return MapWidthAndKana(std::u16string(t), WidthKanaMapping::KatakanaToHiragana, sys); }},
        {cmdDelInvisible, "delete invisibles",
         [](std::u16string_view t) { return DeleteInvisibleCharacters(std::u16string(t)); }},
    };
    if (memory) return BenchMemory(exes, text, operations);

    const ControlCosts control = MedianControlMillis(text, runs, !findOnly);
    const double baseline = control.setTextMs;
    std::printf("history: %zu lines, %zu UTF-16 units (%.1f MB)\n", lines, text.size(),
                text.size() * 2 / 1048576.0);
    std::printf("baseline: an EDIT control like the history (same styles, size and font) in this process\n"
                "          receiving that text in one WM_SETTEXT: median %.0f ms\n\n",
                baseline);

    MorunamiProcess app;
    // Nothing from the clipboard may reach the history while we measure.
    app.Command(cmdTextRec);
    HWND memo = HistoryMemo(app);
    FillHistory(memo, text);
    if (HistoryLineCount(memo) != lines || static_cast<size_t>(SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0)) !=
                                               text.size()) {
        std::fprintf(stderr, "the history did not take the generated text\n");
        return 1;
    }

    if (!findOnly)
        std::printf("%-20s %10s %8s %8s %10s %9s %12s  %s\n", "operation", "median ms", "min ms", "max ms",
                    "x baseline", "core ms", "lines after", "caret at 0");
    bool allWell = true;
    for (const Operation& op : findOnly ? std::span<const Operation>() : std::span(operations)) {
        std::vector<double> times;
        bool well = true;
        size_t linesAfter = 0;
        for (int run = 0; run < runs; ++run) {
            FillHistory(memo, text);
            SelectInHistory(app, static_cast<DWORD>(text.size()), static_cast<DWORD>(text.size()));
            auto start = Clock::now();
            // Returns once the handler has ended: the end of its bracket has
            // handled the waiting messages, the repaint of the history among them.
            RunCommand(app, op.command);
            times.push_back(MillisSince(start));
            well = well && HistorySelection(app) == std::pair<DWORD, DWORD>(0, 0);
            linesAfter = HistoryLineCount(memo);
        }
        allWell = allWell && well;
        std::printf("%-20s %10.0f %8.0f %8.0f %10.2f %9.0f %12zu  %s\n", op.name, Median(times),
                    *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                    Median(times) / baseline, MedianCoreMillis([&] { op.core(generated); }, runs), linesAfter,
                    well ? "yes" : "NO");
    }
    if (!findOnly) FillHistory(memo, text);
    allWell = BenchFindNext(app, generated, control.getTextMs, runs) && allWell;
    app.Close();
    return allWell ? 0 : 1;
}
