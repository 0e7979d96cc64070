#include "history/LineSort.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "history/LineText.h"
#include "platform/Text.h"

namespace {

// Lines are sorted as 12-byte entries: the line's start and a key made of its
// next three code units at the current depth (each stored as unit + 1, 0 once
// the line has ended), so comparing keys orders lines exactly as AscCompare
// does. Runs of equal keys are re-keyed three units deeper and sorted again.
// This keeps the comparisons inside the entry array instead of chasing a
// pointer into the text for every comparison, and the entries stay small
// enough that text, entries and result fit in four times the text.

constexpr unsigned kKeyBits = 17;
constexpr unsigned kKeyUnits = 3;

struct SortEntry {
    std::uint32_t keyHigh;
    std::uint32_t keyLow;
    std::uint32_t pos;

    std::uint64_t Key() const { return (std::uint64_t{keyHigh} << 32) | keyLow; }
    void SetKey(std::uint64_t key) {
        keyHigh = static_cast<std::uint32_t>(key >> 32);
        keyLow = static_cast<std::uint32_t>(key);
    }
};

// The last slot is 0 only when the line ended within the key: lines with such
// a key are identical.
bool KeyIsFinal(std::uint64_t key) { return (key & ((std::uint64_t{1} << kKeyBits) - 1)) == 0; }

// Units before `at` are known to belong to the line, so the line ends at `at`
// exactly when the text ends there or a CR LF starts there.
// Units go into the key as `fold` maps them: as they are, or through a table.
struct AsTheyAre {
    char16_t operator()(char16_t c) const { return c; }
};
struct ThroughTable {
    const char16_t* table;
    char16_t operator()(char16_t c) const { return table[c]; }
};

template <class Fold>
std::uint64_t KeyAt(std::u16string_view text, size_t at, Fold fold) {
    std::uint64_t key = 0;
    bool ended = false;
    for (unsigned i = 0; i < kKeyUnits; ++i, ++at) {
        if (!ended && (at >= text.size() ||
                       (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')))
            ended = true;
        key = (key << kKeyBits) | (ended ? 0u : std::uint64_t{fold(text[at])} + 1);
    }
    return key;
}

// Lines are visited in sorted order, all over the text: asking for the next
// ones early overlaps the cache misses that dominate re-keying and writing.
constexpr size_t kPrefetchAhead = 16;
inline void Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

size_t LineEnd(std::u16string_view text, size_t pos) {
    size_t end = text.find(u"\r\n", pos);
    return end == std::u16string_view::npos ? text.size() : end;
}

// Lines whose folded units are all alike, in code-unit order (a plain key
// leaves no such run of different lines).
void SortAlikeByUnits(SortEntry* first, SortEntry* last, std::u16string_view text) {
    const auto line = [&](const SortEntry& e) { return text.substr(e.pos, LineEnd(text, e.pos) - e.pos); };
    std::sort(first, last, [&](const SortEntry& a, const SortEntry& b) { return AscCompare(line(a), line(b)) < 0; });
}

template <class Fold>
void SortEntries(std::vector<SortEntry>& entries, std::u16string_view text, Fold fold) {
    constexpr bool kFolds = !std::is_same_v<Fold, AsTheyAre>;
    if (entries.size() < 2) return;
    struct Frame {
        std::uint32_t first, last, depth, next;
        bool sorted;
    };
    const auto byKey = [](const SortEntry& a, const SortEntry& b) { return a.Key() < b.Key(); };
    std::vector<Frame> stack;
    stack.push_back({0, static_cast<std::uint32_t>(entries.size()), 0, 0, false});
    while (!stack.empty()) {
        Frame& f = stack.back();
        SortEntry* first = entries.data() + f.first;
        SortEntry* last = entries.data() + f.last;
        if (!f.sorted) {
            bool allEqual = true;
            if (f.depth > 0) {
                const std::uint64_t key0 = KeyAt(text, first->pos + f.depth, fold);
                for (SortEntry* e = first; e != last; ++e) {
                    if (last - e > static_cast<std::ptrdiff_t>(kPrefetchAhead))
                        Prefetch(text.data() + e[kPrefetchAhead].pos + f.depth);
                    std::uint64_t key = KeyAt(text, e->pos + f.depth, fold);
                    e->SetKey(key);
                    allEqual = allEqual && key == key0;
                }
            } else {
                for (SortEntry* e = first; e != last && allEqual; ++e)
                    allEqual = e->Key() == first->Key();
            }
            if (allEqual) {
                // A group sharing a long prefix (repeated lines) goes deeper at
                // the cost of one pass, without sorting.
                if (KeyIsFinal(first->Key())) {
                    if (kFolds) SortAlikeByUnits(first, last, text);
                    stack.pop_back();
                } else {
                    f.depth += kKeyUnits;
                }
                continue;
            }
            std::sort(first, last, byKey);
            f.sorted = true;
            f.next = f.first;
        }
        // Find the next run of equal keys that still needs ordering.
        std::uint32_t i = f.next;
        bool pushed = false;
        while (i < f.last) {
            std::uint32_t j = i + 1;
            const std::uint64_t key = entries[i].Key();
            while (j < f.last && entries[j].Key() == key) ++j;
            if (kFolds && j - i > 1 && KeyIsFinal(key)) SortAlikeByUnits(&entries[i], &entries[j], text);
            if (j - i > 1 && !KeyIsFinal(key)) {
                f.next = j;
                const std::uint32_t depth = f.depth + kKeyUnits;
                stack.push_back({i, j, depth, 0, false});  // invalidates f
                pushed = true;
                break;
            }
            i = j;
        }
        if (!pushed) stack.pop_back();
    }
}

template <class Fold>
std::u16string SortLines(std::u16string_view text, bool descending, Fold fold) {
    if (text.size() >= UINT32_MAX) throw std::length_error("text too long to sort");
    // Empty lines are all alike and sort first: count them instead of storing them.
    // Reserved exactly: growing would hold two arrays at once.
    size_t nonEmpty = 0;
    ForEachLine(text, [&](std::u16string_view line) { nonEmpty += !line.empty(); });
    std::vector<SortEntry> entries;
    entries.reserve(nonEmpty);
    size_t empties = 0;
    ForEachLine(text, [&](std::u16string_view line) {
        if (line.empty()) {
            ++empties;
            return;
        }
        const size_t pos = static_cast<size_t>(line.data() - text.data());
        SortEntry e{0, 0, static_cast<std::uint32_t>(pos)};
        e.SetKey(KeyAt(text, pos, fold));
        entries.push_back(e);
    });
    SortEntries(entries, text, fold);

    std::u16string out;
    out.reserve(text.size() + (text.empty() || EndsWithCrLf(text) ? 0 : 2));
    auto writeEmpties = [&] {
        for (size_t i = 0; i < empties; ++i) out += kCrLf;
    };
    auto writeEntry = [&](const SortEntry& e) {
        out += text.substr(e.pos, LineEnd(text, e.pos) - e.pos);
        out += kCrLf;
    };
    const size_t n = entries.size();
    if (descending) {
        for (size_t i = n; i-- > 0;) {
            if (i >= kPrefetchAhead) Prefetch(text.data() + entries[i - kPrefetchAhead].pos);
            writeEntry(entries[i]);
        }
        writeEmpties();
    } else {
        writeEmpties();
        for (size_t i = 0; i < n; ++i) {
            if (i + kPrefetchAhead < n) Prefetch(text.data() + entries[i + kPrefetchAhead].pos);
            writeEntry(entries[i]);
        }
    }
    return out;
}

}  // namespace

int AscCompare(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    if (a.size() == b.size()) return 0;
    // Only the sign matters to a sort; keep it right for any length.
    if (a.size() > b.size()) return static_cast<int>(std::min<size_t>(a.size() - b.size(), INT_MAX));
    return -static_cast<int>(std::min<size_t>(b.size() - a.size(), INT_MAX));
}

int DescCompare(std::u16string_view a, std::u16string_view b) { return -AscCompare(a, b); }

std::u16string SortLinesAscending(std::u16string_view text) { return SortLines(text, false, AsTheyAre{}); }
std::u16string SortLinesDescending(std::u16string_view text) { return SortLines(text, true, AsTheyAre{}); }
std::u16string SortLinesFolded(std::u16string_view text, std::u16string_view fold) {
    if (fold.size() != 0x10000) throw std::invalid_argument("a fold table maps every code unit");
    return SortLines(text, false, ThroughTable{fold.data()});
}
