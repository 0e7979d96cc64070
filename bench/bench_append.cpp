// Appending a recorded text to the history: the cost must not grow with the
// history's size (no whole-text copies per append).
#include <benchmark/benchmark.h>

#include <memory>

#include "fakes/Fakes.h"
#include "history/MemoLines.h"

static void BM_Append10000ToHistory(benchmark::State& state) {
    const size_t historyBytes = static_cast<size_t>(state.range(0));
    const std::u16string line = u"クリップボードの記録 recorded text 0123456789";
    std::unique_ptr<FakeMemo> memo;
    for (auto _ : state) {
        state.PauseTiming();
        memo.reset();  // freeing the previous history is not part of the work
        memo = std::make_unique<FakeMemo>();
        memo->text.reserve(historyBytes / 2 + 10000 * (line.size() + 2) + 4096);
        while (memo->text.size() * 2 < historyBytes) memo->text += line + u"\r\n";
        // Touch the reserved memory now: first-touch page faults are costly on
        // virtual machines and are not the work measured here.
        const size_t filled = memo->text.size();
        memo->text.resize(memo->text.capacity(), u' ');
        memo->text.resize(filled);
        MemoLines lines(*memo);
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) lines.Append(line);
        benchmark::DoNotOptimize(memo->text.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Append10000ToHistory)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
