#include "history/LineOps.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "history/LineText.h"
#include "platform/Text.h"

namespace {

bool EndsWithCrLf(std::u16string_view text) {
    return text.size() >= 2 && text[text.size() - 2] == u'\r' && text.back() == u'\n';
}

bool SameLine(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// Writers of a rebuilt text: into a new string, or over the text's own buffer.
struct NewTextWriter {
    std::u16string out;
    void Put(std::u16string_view s) { out += s; }
};
// Writing never gets ahead of reading: every piece lands at or before where it
// was read from, and a line is read before anything is written over it.
struct InPlaceWriter {
    char16_t* base;
    size_t size = 0;
    void Put(std::u16string_view s) {
        if (s.data() != base + size) std::memmove(base + size, s.data(), s.size() * sizeof(char16_t));
        size += s.size();
    }
};

// Writes the kept lines by copying each run of untouched lines in one piece,
// so a rebuild costs about one copy of the text whatever the line lengths.
// Lines are views into the text, visited in order.
template <class Writer>
class LineRebuilder {
public:
    LineRebuilder(std::u16string_view text, Writer& writer) : text_(text), writer_(writer) {}

    void Drop(std::u16string_view line) { Cut(line); }
    void Replace(std::u16string_view line, std::u16string_view with) {
        Cut(line);
        writer_.Put(with);
        writer_.Put(kCrLf);
    }
    void Finish() {
        if (runStart_ < text_.size()) {
            writer_.Put(text_.substr(runStart_));
            // A kept last line without CR LF gets one, as an append would give it.
            if (!EndsWithCrLf(text_)) writer_.Put(kCrLf);
        }
    }

private:
    void Cut(std::u16string_view line) {
        size_t start = static_cast<size_t>(line.data() - text_.data());
        if (start > runStart_) writer_.Put(text_.substr(runStart_, start - runStart_));
        runStart_ = start + line.size() + 2;
    }

    std::u16string_view text_;
    Writer& writer_;
    size_t runStart_ = 0;
};

template <class Filter>
std::u16string RebuildCopy(std::u16string_view text, Filter filter) {
    NewTextWriter writer;
    writer.out.reserve(text.size() + 2);
    LineRebuilder<NewTextWriter> rebuilder(text, writer);
    filter(std::u16string_view(text), rebuilder);
    rebuilder.Finish();
    return std::move(writer.out);
}

template <class Filter>
std::u16string RebuildInPlace(std::u16string&& text, Filter filter) {
    // With its final CR LF in place the result is never longer than the text.
    if (!text.empty() && !EndsWithCrLf(text)) text += kCrLf;
    InPlaceWriter writer{text.data()};
    LineRebuilder<InPlaceWriter> rebuilder(text, writer);
    filter(std::u16string_view(text), rebuilder);
    rebuilder.Finish();
    text.resize(writer.size);
    return std::move(text);
}

const auto kDeleteEmpty = [](std::u16string_view text, auto& out) {
    ForEachLine(text, [&](std::u16string_view line) {
        if (line.empty()) out.Drop(line);
    });
};

const auto kTrim = [](std::u16string_view text, auto& out) {
    ForEachLine(text, [&](std::u16string_view line) {
        size_t begin = 0, end = line.size();
        while (begin < end && line[begin] <= 0x20) ++begin;
        while (end > begin && line[end - 1] <= 0x20) --end;
        if (begin != 0 || end != line.size()) out.Replace(line, line.substr(begin, end - begin));
    });
};

// A dropped line equals the last kept line, so comparing with the previous
// line is comparing with the last kept one; and the previous line is still
// unwritten when the rebuild happens in place.
const auto kDeleteDuplicates = [](std::u16string_view text, auto& out) {
    std::u16string_view previous;
    bool first = true;
    ForEachLine(text, [&](std::u16string_view line) {
        if (!first && SameLine(line, previous)) out.Drop(line);
        previous = line;
        first = false;
    });
};

void MapCaseInPlace(std::u16string& out, bool upper, const ISystemText& sys) {
    auto map = [&](std::u16string& t) { upper ? sys.UpperInPlace(t) : sys.LowerInPlace(t); };
    // The mapping is one unit to one unit, so a long text maps each distinct
    // unit once through the system and looks the rest up. Surrogates are left
    // to the system in their runs, in case it maps pairs as pairs.
    constexpr size_t kUnits = 0x10000;
    if (out.size() < 4 * kUnits) {
        map(out);
        return;
    }
    auto isSurrogate = [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; };
    std::u16string table(kUnits, u' ');
    for (size_t c = 0; c < kUnits; ++c)
        if (!isSurrogate(static_cast<char16_t>(c))) table[c] = static_cast<char16_t>(c);
    map(table);
    std::u16string run;
    for (size_t i = 0; i < out.size();) {
        if (!isSurrogate(out[i])) {
            out[i] = table[out[i]];
            ++i;
            continue;
        }
        size_t end = i;
        while (end < out.size() && isSurrogate(out[end])) ++end;
        run.assign(out, i, end - i);
        map(run);
        out.replace(i, end - i, run);
        i = end;
    }
}

// ---- Sorting -----------------------------------------------------------------
//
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
std::uint64_t KeyAt(std::u16string_view text, size_t at) {
    std::uint64_t key = 0;
    bool ended = false;
    for (unsigned i = 0; i < kKeyUnits; ++i, ++at) {
        if (!ended && (at >= text.size() ||
                       (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')))
            ended = true;
        key = (key << kKeyBits) | (ended ? 0u : std::uint64_t{text[at]} + 1);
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

void SortEntries(std::vector<SortEntry>& entries, std::u16string_view text) {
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
                const std::uint64_t key0 = KeyAt(text, first->pos + f.depth);
                for (SortEntry* e = first; e != last; ++e) {
                    if (last - e > static_cast<std::ptrdiff_t>(kPrefetchAhead))
                        Prefetch(text.data() + e[kPrefetchAhead].pos + f.depth);
                    std::uint64_t key = KeyAt(text, e->pos + f.depth);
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
                if (KeyIsFinal(first->Key()))
                    stack.pop_back();
                else
                    f.depth += kKeyUnits;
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

size_t LineEnd(std::u16string_view text, size_t pos) {
    size_t end = text.find(u"\r\n", pos);
    return end == std::u16string_view::npos ? text.size() : end;
}

std::u16string SortLines(std::u16string_view text, bool descending) {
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
        e.SetKey(KeyAt(text, pos));
        entries.push_back(e);
    });
    SortEntries(entries, text);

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

int AscCompare(const std::vector<std::u16string>& list, int index1, int index2) {
    return AscCompare(list[static_cast<size_t>(index1)], list[static_cast<size_t>(index2)]);
}

int DescCompare(const std::vector<std::u16string>& list, int index1, int index2) {
    return -AscCompare(list, index1, index2);
}

std::u16string SortLinesAscending(std::u16string_view text) { return SortLines(text, false); }
std::u16string SortLinesDescending(std::u16string_view text) { return SortLines(text, true); }

std::u16string DeleteEmptyLines(std::u16string_view text) { return RebuildCopy(text, kDeleteEmpty); }
std::u16string DeleteEmptyLines(std::u16string&& text) { return RebuildInPlace(std::move(text), kDeleteEmpty); }

std::u16string TrimLines(std::u16string_view text) { return RebuildCopy(text, kTrim); }
std::u16string TrimLines(std::u16string&& text) { return RebuildInPlace(std::move(text), kTrim); }

std::u16string DeleteConsecutiveDuplicates(std::u16string_view text) {
    return RebuildCopy(text, kDeleteDuplicates);
}
std::u16string DeleteConsecutiveDuplicates(std::u16string&& text) {
    return RebuildInPlace(std::move(text), kDeleteDuplicates);
}

std::u16string MapCase(std::u16string_view text, bool upper, const ISystemText& sys) {
    std::u16string out(text);
    MapCaseInPlace(out, upper, sys);
    return out;
}
std::u16string MapCase(std::u16string&& text, bool upper, const ISystemText& sys) {
    MapCaseInPlace(text, upper, sys);
    return std::move(text);
}
