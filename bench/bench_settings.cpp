// Settings lookups on large files: the hashed index against a plain search
// from the end of the list (the baseline), and a whole load and save.
//   build/bench/bench/morunami_bench --benchmark_filter=Settings
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fakes/FakeFileSystem.h"
#include "platform/SystemText.h"
#include "platform/Text.h"
#include "settings/UFormIni.h"
#include "settings/UIniData.h"

namespace {

std::vector<std::u16string> SettingsLines(size_t count) {
    std::vector<std::u16string> lines;
    lines.reserve(count);
    for (size_t i = 0; i < count; ++i)
        lines.push_back(i % 10 == 9 ? u"; comment " + IntToStr(static_cast<std::int64_t>(i))
                                    : u"Key" + IntToStr(static_cast<std::int64_t>(i)) + u"=Value");
    return lines;
}

// Keys spread over the file, in another letter case, plus one that is missing.
std::vector<std::u16string> Probes(size_t count) {
    std::vector<std::u16string> keys;
    for (size_t i = 0; i < 64; ++i)
        keys.push_back(u"KEY" + IntToStr(static_cast<std::int64_t>((i * 7919) % count)));
    keys.push_back(u"Missing");
    return keys;
}

void Settings_IndexedLookup(benchmark::State& state) {
    size_t count = static_cast<size_t>(state.range(0));
    TIniDataList list(SystemText());
    list.Assign(SettingsLines(count));
    auto keys = Probes(count);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.Values(keys[k]));
        k = (k + 1) % keys.size();
    }
}

// The baseline: upper-case each line's key, from the last line up.
void Settings_LinearLookupBaseline(benchmark::State& state) {
    size_t count = static_cast<size_t>(state.range(0));
    auto lines = SettingsLines(count);
    auto keys = Probes(count);
    const ISystemText& text = SystemText();
    size_t k = 0;
    for (auto _ : state) {
        std::u16string name = keys[k];
        text.UpperInPlace(name);
        std::u16string value;
        for (size_t i = lines.size(); i-- > 0;) {
            size_t eq = lines[i].find(u'=');
            if (eq == std::u16string::npos) continue;
            std::u16string key = lines[i].substr(0, eq);
            text.UpperInPlace(key);
            if (key == name) {
                value = lines[i].substr(eq + 1);
                break;
            }
        }
        benchmark::DoNotOptimize(value);
        k = (k + 1) % keys.size();
    }
}

// A new key appended and removed again, so dead slots pile up and compact.
void Settings_AppendAndRemove(benchmark::State& state) {
    size_t count = static_cast<size_t>(state.range(0));
    TIniDataList list(SystemText());
    list.Assign(SettingsLines(count));
    std::int64_t i = 0;
    for (auto _ : state) {
        std::u16string key = u"New" + IntToStr(i++ % 1000);
        list.SetValues(key, u"1");
        list.SetValues(key, u"");
    }
}

void Settings_LoadAndSave(benchmark::State& state) {
    size_t count = static_cast<size_t>(state.range(0));
    FakeFileSystem files;
    std::u16string text;
    for (const auto& line : SettingsLines(count)) text += line + u"\r\n";
    files.files[u"C:\\Tools\\Morunami\\Morunami.ini"] = SystemText().UnicodeToAnsi(text);
    TFormPropertyToIniData store({files, SystemText()});
    for (auto _ : state) {
        store.LoadFromIni();
        store.WriteInteger(u"Key5", 5);
        store.SaveToIni();
    }
}

BENCHMARK(Settings_IndexedLookup)->Arg(1000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Settings_LinearLookupBaseline)->Arg(1000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Settings_AppendAndRemove)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Settings_LoadAndSave)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
