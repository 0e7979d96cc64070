// The history operations' cores on a large generated history (see
// HistoryData.h); scripts/bench-tools.sh compares them with command-line tools.
#include <benchmark/benchmark.h>

#include "HistoryData.h"
#include "history/LineOps.h"
#include "history/Transpose.h"
#include "platform/SystemText.h"

namespace {

const std::u16string& History() {
    static const std::u16string text = GenerateHistory(kBenchLines, kBenchSeed);
    return text;
}

template <class Op>
void RunOp(benchmark::State& state, Op op) {
    const std::u16string& text = History();
    for (auto _ : state) {
        std::u16string out = op(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size() * sizeof(char16_t)));
}

void BM_SortAscending(benchmark::State& s) { RunOp(s, SortLinesAscending); }
void BM_SortDescending(benchmark::State& s) { RunOp(s, SortLinesDescending); }
void BM_DeleteEmptyLines(benchmark::State& s) { RunOp(s, DeleteEmptyLines); }
void BM_TrimLines(benchmark::State& s) { RunOp(s, TrimLines); }
void BM_DeleteConsecutiveDuplicates(benchmark::State& s) { RunOp(s, DeleteConsecutiveDuplicates); }
void BM_UpperCase(benchmark::State& s) {
    RunOp(s, [](std::u16string_view t) { return MapCase(t, true, SystemText()); });
}
void BM_LowerCase(benchmark::State& s) {
    RunOp(s, [](std::u16string_view t) { return MapCase(t, false, SystemText()); });
}
void BM_TransposeTable(benchmark::State& s) { RunOp(s, TransposeTable); }

}  // namespace

BENCHMARK(BM_SortAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDescending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEmptyLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteConsecutiveDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpperCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowerCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransposeTable)->Unit(benchmark::kMillisecond);
