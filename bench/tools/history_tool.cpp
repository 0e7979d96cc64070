// Benchmark driver for scripts/bench-tools.sh.
//   generate FILE [LINES]   writes the benchmark history as UTF-8 with LF breaks
//   run OP FILE REPS        loads FILE as the history (UTF-16, CR LF; not timed),
//                           runs the operation's core REPS times and prints its
//                           median time and its peak memory relative to the text;
//                           median_ms is the form the main window uses (in place
//                           where there is one), copying_ms the copying form
//   needle FILE             prints (UTF-8) a search text whose first match, with
//                           case or without, lies in the last 1% of the history
//   search FILE REPS CASE NEEDLE
//                           times the search core finding NEEDLE (UTF-8) from
//                           the start downwards, CASE 1 to match case, 0 not
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "../HistoryData.h"
#include "history/LineOps.h"
#include "history/LineSort.h"
#include "history/LineTools.h"
#include "history/TextSearch.h"
#include "history/Transpose.h"
#include "platform/SystemText.h"
#include "platform/Text.h"

// Heap accounting: every allocation carries its size so the driver can report
// the highest number of bytes alive while an operation runs.
namespace {
std::atomic<std::size_t> gLive{0}, gPeak{0};
constexpr std::size_t kPad = alignof(std::max_align_t);

void* CountedAlloc(std::size_t n) {
    void* p = std::malloc(n + kPad);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    std::size_t live = gLive += n;
    std::size_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(p) + kPad;
}
void CountedFree(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - kPad;
    gLive -= *reinterpret_cast<std::size_t*>(base);
    std::free(base);
}
}  // namespace

void* operator new(std::size_t n) { return CountedAlloc(n); }
void* operator new[](std::size_t n) { return CountedAlloc(n); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }

namespace {

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

// Resets the kernel's peak-RSS mark so it covers only what follows.
bool ResetPeakRss() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

std::u16string LoadHistory(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string lf = Utf8ToUtf16(utf8);
    std::string().swap(utf8);
    std::u16string text;
    text.reserve(lf.size() + static_cast<std::size_t>(std::count(lf.begin(), lf.end(), u'\n')));
    for (char16_t c : lf) {
        if (c == u'\n') text.push_back(u'\r');
        text.push_back(c);
    }
    return text;
}

int Generate(const char* path, std::size_t lines) {
    std::u16string text = GenerateHistory(lines, kBenchSeed);
    std::string utf8 = Utf16ToUtf8(text);
    utf8.erase(std::remove(utf8.begin(), utf8.end(), '\r'), utf8.end());
    std::ofstream out(path, std::ios::binary);
    out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    std::printf("%s: %zu lines, %zu bytes UTF-8, %zu units UTF-16 (with CR LF)\n", path, lines,
                utf8.size(), text.size());
    return out ? 0 : 1;
}

struct Operation {
    std::function<std::u16string(std::u16string_view)> copying;
    // The form the main window uses on a memo's fresh text, when there is one.
    std::function<std::u16string(std::u16string&&)> inPlace;
};

struct Timing {
    double medianMs = 0, minMs = 0, heapRatio = 0, rssRatio = -1;
    std::size_t outUnits = 0;
};

// Times reps runs of op; each gets its own copy of the text (not timed).
template <class Op>
Timing Measure(const std::u16string& text, int reps, long rssStartKb, Op op) {
    const double textBytes = static_cast<double>(text.size() * sizeof(char16_t));
    Timing t;
    std::vector<double> ms;
    for (int i = 0; i < reps; ++i) {
        std::u16string input = text;
        const std::size_t liveBefore = gLive.load();
        gPeak = liveBefore;
        const bool rssReset = i == 0 && ResetPeakRss();
        auto t0 = std::chrono::steady_clock::now();
        std::u16string result = op(std::move(input));
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (i == 0) {
            // The input text plus everything the operation held at its peak.
            t.heapRatio = (textBytes + static_cast<double>(gPeak - liveBefore)) / textBytes;
            // Resident: the text is there twice here (the source and the input).
            if (rssReset)
                t.rssRatio = static_cast<double>(StatusKb("VmHWM:") - rssStartKb) * 1024 / textBytes - 1;
            t.outUnits = result.size();
        }
    }
    std::sort(ms.begin(), ms.end());
    t.medianMs = ms[ms.size() / 2];
    t.minMs = ms.front();
    return t;
}

int Run(const std::string& name, const char* path, int reps) {
    const ISystemText& sys = SystemText();
    const std::map<std::string, Operation> ops = {
        {"sort-asc", {SortLinesAscending, nullptr}},
        {"sort-desc", {SortLinesDescending, nullptr}},
        {"delete-empty", {[](std::u16string_view t) { return DeleteEmptyLines(t); },
                          [](std::u16string&& t) { return DeleteEmptyLines(std::move(t)); }}},
        {"trim", {[](std::u16string_view t) { return TrimLines(t); },
                  [](std::u16string&& t) { return TrimLines(std::move(t)); }}},
        {"dedup", {[](std::u16string_view t) { return DeleteConsecutiveDuplicates(t); },
                   [](std::u16string&& t) { return DeleteConsecutiveDuplicates(std::move(t)); }}},
        {"upper", {[&](std::u16string_view t) { return MapCase(t, true, sys); },
                   [&](std::u16string&& t) { return MapCase(std::move(t), true, sys); }}},
        {"lower", {[&](std::u16string_view t) { return MapCase(t, false, sys); },
                   [&](std::u16string&& t) { return MapCase(std::move(t), false, sys); }}},
        {"transpose", {TransposeTable, nullptr}},
        {"dedup-all", {[](std::u16string_view t) { return DeleteAllDuplicateLines(std::u16string(t)); },
                       [](std::u16string&& t) { return DeleteAllDuplicateLines(std::move(t)); }}},
        {"join-comma", {[](std::u16string_view t) { return JoinLinesWith(std::u16string(t), u","); },
                        [](std::u16string&& t) { return JoinLinesWith(std::move(t), u","); }}},
        {"sort-case", {[&](std::u16string_view t) { return SortLinesIgnoringCase(t, sys); }, nullptr}},
        {"sort-natural", {SortLinesNatural, nullptr}},
        {"reverse", {[](std::u16string_view t) { return ReverseLines(std::u16string(t)); },
                     [](std::u16string&& t) { return ReverseLines(std::move(t)); }}},
        {"to-half", {[&](std::u16string_view t) { return sys.MapWidthAndKana(t, WidthKanaMapping::FullToHalfWidth); },
                     [&](std::u16string&& t) {
                         return MapWidthAndKana(std::move(t), WidthKanaMapping::FullToHalfWidth, sys);
                     }}},
        {"to-full", {[&](std::u16string_view t) { return sys.MapWidthAndKana(t, WidthKanaMapping::HalfToFullWidth); },
                     [&](std::u16string&& t) {
                         return MapWidthAndKana(std::move(t), WidthKanaMapping::HalfToFullWidth, sys);
                     }}},
        {"to-katakana",
         {[&](std::u16string_view t) { return sys.MapWidthAndKana(t, WidthKanaMapping::HiraganaToKatakana); },
          [&](std::u16string&& t) { return MapWidthAndKana(std::move(t), WidthKanaMapping::HiraganaToKatakana, sys); }}},
        {"to-hiragana",
         {[&](std::u16string_view t) { return sys.MapWidthAndKana(t, WidthKanaMapping::KatakanaToHiragana); },
          [&](std::u16string&& t) { return MapWidthAndKana(std::move(t), WidthKanaMapping::KatakanaToHiragana, sys); }}},
        {"invisible", {[](std::u16string_view t) { return DeleteInvisibleCharacters(std::u16string(t)); },
                       [](std::u16string&& t) { return DeleteInvisibleCharacters(std::move(t)); }}},
    };
    auto found = ops.find(name);
    if (found == ops.end()) {
        std::fprintf(stderr, "unknown operation %s\n", name.c_str());
        return 2;
    }
    const Operation& op = found->second;
    const long rssStartKb = StatusKb("VmRSS:");
    const std::u16string text = LoadHistory(path);

    const Timing copying =
        Measure(text, reps, rssStartKb, [&](std::u16string&& t) { return op.copying(std::u16string_view(t)); });
    const Timing used = op.inPlace ? Measure(text, reps, rssStartKb, op.inPlace) : copying;

    // The floor for an operation that returns a new text: copying the text
    // into fresh memory, whose page faults dominate on some virtual machines.
    std::vector<double> copyMs;
    for (int i = 0; i < reps; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        std::u16string copy(text);
        auto t1 = std::chrono::steady_clock::now();
        copyMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(copyMs.begin(), copyMs.end());
    std::printf("op=%s median_ms=%.1f min_ms=%.1f copying_ms=%.1f copy_ms=%.1f units=%zu out_units=%zu "
                "heap_peak_x=%.2f rss_peak_x=%.2f copying_heap_peak_x=%.2f\n",
                name.c_str(), used.medianMs, used.minMs, copying.medianMs, copyMs[copyMs.size() / 2],
                text.size(), used.outUnits, used.heapRatio, used.rssRatio, copying.heapRatio);
    return 0;
}

int Needle(const char* path) {
    const std::u16string what = NeedleNearEnd(LoadHistory(path));
    if (what.empty()) {
        std::fprintf(stderr, "no line near the end is unique\n");
        return 1;
    }
    std::printf("%s\n", Utf16ToUtf8(what).c_str());
    return 0;
}

int Search(const char* path, int reps, bool matchCase, const char* needle) {
    const std::u16string text = LoadHistory(path);
    const std::u16string what = Utf8ToUtf16(needle);
    std::vector<double> ms;
    std::size_t found = 0;
    for (int i = 0; i < reps; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        found = FindInText(text, what, 0, 0, {matchCase, true}).value_or(text.size());
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("op=search median_ms=%.1f min_ms=%.1f units=%zu found_at=%s\n", ms[ms.size() / 2], ms.front(),
                text.size(), found == text.size() ? "none" : std::to_string(found).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 3 && std::string(argv[1]) == "generate")
            return Generate(argv[2], argc >= 4 ? std::strtoull(argv[3], nullptr, 10) : kBenchLines);
        if (argc >= 5 && std::string(argv[1]) == "run") return Run(argv[2], argv[3], std::max(1, std::atoi(argv[4])));
        if (argc >= 3 && std::string(argv[1]) == "needle") return Needle(argv[2]);
        if (argc >= 6 && std::string(argv[1]) == "search")
            return Search(argv[2], std::max(1, std::atoi(argv[3])), std::atoi(argv[4]) != 0, argv[5]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: %s generate FILE [LINES] | run OP FILE REPS | needle FILE | search FILE REPS CASE NEEDLE\n",
                 argv[0]);
    return 2;
}
