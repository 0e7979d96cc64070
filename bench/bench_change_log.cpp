// The change log: the cost of adding a row to a full ring (the time taken
// too), of the cells a virtual list asks for and of saving every row, and
// the memory of 10,000 rows, as the log counts it and as the heap grew.
//   build/bench/bench/morunami_bench --benchmark_filter=ChangeLog
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "clipboard/ChangeLog.h"
#include "platform/posix/PosixClock.h"

namespace {

// A copy of text from a word processor: a long owner path, many formats.
ChangeRow TypicalRow(std::uint32_t sequence) {
    ChangeRow row;
    row.sequence = sequence;
    row.owner = {true, 4242, ProcessLookup::Found, u"C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE"};
    row.formatCount = 17;
    row.formatNames = {u"DataObject", u"Object Descriptor", u"Rich Text Format", u"HTML Format", u"CF_UNICODETEXT",
                       u"CF_TEXT"};
    row.content = std::u16string(101, u'あ');
    return row;
}

// Every text at its limit.
ChangeRow LargestRow(std::uint32_t sequence) {
    ChangeRow row = TypicalRow(sequence);
    row.owner.path = std::u16string(40000, u'p');
    row.formatNames.assign(20, std::u16string(300, u'n'));
    row.fileDrop = true;
    row.content = std::u16string(40000, u'c');
    return row;
}

void FillLog(ChangeLog& log, ChangeRow (*make)(std::uint32_t)) {
    for (std::uint32_t i = 0; i < ChangeLog::kMaxRows; ++i) log.Add(make(i));
}

void ChangeLog_AddRowToAFullRing(benchmark::State& state) {
    ChangeLog log;
    FillLog(log, TypicalRow);
    const PosixClock clock;
    std::uint32_t sequence = ChangeLog::kMaxRows;
    for (auto _ : state) {
        ChangeRow row = TypicalRow(++sequence);
        row.time = clock.LocalNow();
        log.Add(std::move(row));
    }
    state.counters["rows"] = static_cast<double>(log.Count());
}
BENCHMARK(ChangeLog_AddRowToAFullRing);

// The baseline of the one above: making the row alone.
void ChangeLog_MakeRowOnly(benchmark::State& state) {
    const PosixClock clock;
    std::uint32_t sequence = 0;
    for (auto _ : state) {
        ChangeRow row = TypicalRow(++sequence);
        row.time = clock.LocalNow();
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(ChangeLog_MakeRowOnly);

void ChangeLog_MemoryOf10000Rows(benchmark::State& state) {
    ChangeRow (*make)(std::uint32_t) = state.range(0) == 0 ? TypicalRow : LargestRow;
    std::size_t logBytes = 0, heapBytes = 0, rows = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        {
            ChangeLog log;
            FillLog(log, make);
            logBytes = log.Bytes();
            heapBytes = mallinfo2().uordblks - before;
            rows = log.Count();
        }
    }
    state.SetLabel(state.range(0) == 0 ? "typical rows" : "rows at every limit");
    state.counters["rows_kept"] = static_cast<double>(rows);
    state.counters["log_MB"] = static_cast<double>(logBytes) / (1024 * 1024);
    state.counters["heap_MB"] = static_cast<double>(heapBytes) / (1024 * 1024);
}
BENCHMARK(ChangeLog_MemoryOf10000Rows)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// What a virtual list asks for one screen of 40 rows.
void ChangeLog_CellsOfOneScreen(benchmark::State& state) {
    ChangeLog log;
    FillLog(log, TypicalRow);
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < 40; ++i)
            for (ChangeColumn column : kChangeColumns)
                benchmark::DoNotOptimize(log.CellText((first + i) % log.Count(), column));
        first += 40;
    }
}
BENCHMARK(ChangeLog_CellsOfOneScreen)->Unit(benchmark::kMicrosecond);

void ChangeLog_ExportAll(benchmark::State& state) {
    ChangeLog log;
    FillLog(log, TypicalRow);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = log.ExportAll().size();
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024 * 1024);
}
BENCHMARK(ChangeLog_ExportAll)->Unit(benchmark::kMillisecond);

}  // namespace
