// The history operations' cores on a large generated history (see
// HistoryData.h); scripts/bench-tools.sh compares them with command-line tools.
#include <benchmark/benchmark.h>

#include "HistoryData.h"
#include "history/LineOps.h"
#include "history/LineSort.h"
#include "history/Transpose.h"
#include "platform/SystemText.h"

namespace {

// The text is built on the first call and kept for the whole run, so every benchmark here reads
// the same million lines. It is shared, hence const: an operation that changed it would alter what
// later benchmarks measure.
const std::u16string& History() {
    static const std::u16string text = GenerateHistory(kBenchLines, kBenchSeed);
    return text;
}

template <class Op>
void RunOp(benchmark::State& state, Op op) {
    // Fetched ahead of the loop, so that generating the text on first use stays out of the timing.
    const std::u16string& text = History();
    for (auto _ : state) {
        // The result is allocated and freed within the loop body, so both count towards the time.
        std::u16string out = op(std::u16string_view(text));
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput is based on the input, not the result: 1,000 UTF-16 units count as 2,000 bytes
    // per iteration, however much the operation removes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size() * sizeof(char16_t)));
}

// The in-place forms, handed a fresh copy of the history each time as a
// memo's GetText would; the copy is not timed.
template <class Op>
void RunInPlace(benchmark::State& state, Op op) {
    const std::u16string& text = History();
    for (auto _ : state) {
        state.PauseTiming();
        std::u16string copy = text;
        state.ResumeTiming();
        // The move lets op reuse the copy's buffer. The copy must not be read afterwards; the next
        // iteration makes a new one.
        std::u16string out = op(std::move(copy));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size() * sizeof(char16_t)));
}

// LINE_OP(TrimLines, TrimLines) defines BM_TrimLines and BM_TrimLinesInPlace. An overloaded name
// can't be passed to RunOp directly, so each lambda's parameter type picks the overload. The inner
// std::move matters: t is an lvalue by name, and without it Upper and Lower would resolve to their
// view overloads and time the copying form twice.
#define LINE_OP(name, call)                                                                          \
    void BM_##name(benchmark::State& s) {                                                            \
        RunOp(s, [](std::u16string_view t) { return call(t); });                                     \
    }                                                                                                \
    void BM_##name##InPlace(benchmark::State& s) {                                                   \
        RunInPlace(s, [](std::u16string&& t) { return call(std::move(t)); });                        \
    }

// These names go to RunOp directly and have no in-place counterpart here.
void BM_SortAscending(benchmark::State& s) { RunOp(s, SortLinesAscending); }
void BM_SortDescending(benchmark::State& s) { RunOp(s, SortLinesDescending); }
void BM_TransposeTable(benchmark::State& s) { RunOp(s, TransposeTable); }
LINE_OP(DeleteEmptyLines, DeleteEmptyLines)
LINE_OP(TrimLines, TrimLines)
LINE_OP(DeleteConsecutiveDuplicates, DeleteConsecutiveDuplicates)
std::u16string Upper(std::u16string_view t) { return MapCase(t, true, SystemText()); }
// Binds the case flag and the system text, leaving the single argument LINE_OP passes.
std::u16string Upper(std::u16string&& t) { return MapCase(std::move(t), true, SystemText()); }
std::u16string Lower(std::u16string_view t) { return MapCase(t, false, SystemText()); }
std::u16string Lower(std::u16string&& t) { return MapCase(std::move(t), false, SystemText()); }
LINE_OP(UpperCase, Upper)
LINE_OP(LowerCase, Lower)

}  // namespace

BENCHMARK(BM_SortAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDescending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEmptyLines)->Unit(benchmark::kMillisecond);
// Defined by LINE_OP, so a search for the full name finds only this registration.
BENCHMARK(BM_DeleteEmptyLinesInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimLinesInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteConsecutiveDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteConsecutiveDuplicatesInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpperCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpperCaseInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowerCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowerCaseInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransposeTable)->Unit(benchmark::kMillisecond);
