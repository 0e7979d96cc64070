#include "history/LineTools.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "history/LineSort.h"
#include "history/LineText.h"
#include "platform/Text.h"

namespace {

void CheckIndexable(std::u16string_view text) {
    if (text.size() >= UINT32_MAX) throw std::length_error("text too long for the line tools");
}

// The text with a CR LF after its last line, so every line ends alike.
void EndLastLine(std::u16string& text) {
    if (!text.empty() && !EndsWithCrLf(text)) text += kCrLf;
}

bool SameUnits(const char16_t* a, const char16_t* b, size_t n) {
    return std::memcmp(a, b, n * sizeof(char16_t)) == 0;
}

// FNV-1a over the units.
std::uint32_t HashUnits(const char16_t* p, size_t n) {
    std::uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// The kept lines, as an open-addressing set of where they were written. The
// rebuild writes only at or before where it reads, and never over what it has
// written, so the set's entries stay valid while the text is rebuilt in place.
class KeptLines {
public:
    explicit KeptLines(size_t lines) {
        size_t capacity = 16;
        while (capacity < lines * 2) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }
    // Adds the line (at `pos` of `base`, `len` units); false when it was there.
    bool Add(const char16_t* base, std::uint32_t pos, std::uint32_t len, std::uint32_t hash,
             const char16_t* line) {
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.used == 0) {
                s = Slot{pos, len, hash, 1};
                return true;
            }
            if (s.hash == hash && s.len == len && SameUnits(base + s.pos, line, len)) return false;
        }
    }

private:
    struct Slot {
        std::uint32_t pos = 0, len = 0, hash = 0, used = 0;
    };
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

bool IsDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19'); }
unsigned DigitValue(char16_t c) { return c <= u'9' ? c - u'0' : c - u'\uFF10'; }

// Natural order without the tie-break: a line is a row of tokens, each run of
// digits one token ordered by its number, every other unit one token ordered
// by its code; all numbers stand where the unit '0' would. So the order is
// total, whatever the widths of the digits (std::sort needs it to be).
constexpr char16_t kNumberRank = u'0';

int NaturalCompare(std::u16string_view a, std::u16string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = IsDigit(a[i]), db = IsDigit(b[j]);
        if (da && db) {
            while (DigitValue(a[i]) == 0 && i + 1 < a.size() && IsDigit(a[i + 1])) ++i;
            while (DigitValue(b[j]) == 0 && j + 1 < b.size() && IsDigit(b[j + 1])) ++j;
            size_t ei = i, ej = j;
            while (ei < a.size() && IsDigit(a[ei])) ++ei;
            while (ej < b.size() && IsDigit(b[ej])) ++ej;
            if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
            for (; i < ei; ++i, ++j) {
                const unsigned x = DigitValue(a[i]), y = DigitValue(b[j]);
                if (x != y) return x < y ? -1 : 1;
            }
            continue;
        }
        const char16_t x = da ? kNumberRank : a[i], y = db ? kNumberRank : b[j];
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// Sort keys: a line's first units (each as unit + 1, 0 once the line has
// ended) in 17 bits each, the fourth's top 13 bits last. Keys never order two
// lines against their order; equal keys leave it to the full comparison.
constexpr unsigned kSlotBits = 17;
std::uint64_t PushSlot(std::uint64_t key, unsigned slot, std::uint32_t value) {
    return slot < 3 ? key | (std::uint64_t{value} << (64 - kSlotBits * (slot + 1))) : key | (value >> 4);
}

struct LineRef {
    std::uint64_t key;
    std::uint32_t pos, len;
};

// The non-empty lines of the text, keyed, and how many empty ones it has.
template <class Key>
std::vector<LineRef> IndexLines(std::u16string_view text, size_t& empties, Key key) {
    CheckIndexable(text);
    size_t nonEmpty = 0;
    empties = 0;
    ForEachLine(text, [&](std::u16string_view line) { nonEmpty += !line.empty(); });
    std::vector<LineRef> lines;
    lines.reserve(nonEmpty);  // exactly: growing would hold two arrays at once
    ForEachLine(text, [&](std::u16string_view line) {
        if (line.empty()) {
            ++empties;
            return;
        }
        lines.push_back({key(line), static_cast<std::uint32_t>(line.data() - text.data()),
                         static_cast<std::uint32_t>(line.size())});
    });
    return lines;
}

// By key, then by `less` on the lines' text.
template <class Less>
void SortByKey(std::vector<LineRef>& lines, const char16_t* t, Less less) {
    std::sort(lines.begin(), lines.end(), [&](const LineRef& a, const LineRef& b) {
        if (a.key != b.key) return a.key < b.key;
        return less(std::u16string_view(t + a.pos, a.len), std::u16string_view(t + b.pos, b.len));
    });
}

// Empty lines first, then the lines in their sorted order, each with CR LF.
std::u16string WriteSorted(std::u16string_view text, size_t empties, const std::vector<LineRef>& lines) {
    std::u16string out;
    out.reserve(text.size() + (text.empty() || EndsWithCrLf(text) ? 0 : 2));
    for (size_t i = 0; i < empties; ++i) out += kCrLf;
    for (const LineRef& line : lines) {
        out.append(text.data() + line.pos, line.len);
        out += kCrLf;
    }
    return out;
}

}  // namespace

std::u16string DeleteAllDuplicateLines(std::u16string&& text) {
    EndLastLine(text);
    CheckIndexable(text);
    KeptLines kept(CountLines(text));
    char16_t* base = text.data();
    size_t written = 0;
    ForEachLine(std::u16string_view(text), [&](std::u16string_view line) {
        const auto len = static_cast<std::uint32_t>(line.size());
        const std::uint32_t hash = HashUnits(line.data(), len);
        if (!kept.Add(base, static_cast<std::uint32_t>(written), len, hash, line.data())) return;
        // The line with its CR LF, moved down over what was dropped.
        if (line.data() != base + written) std::memmove(base + written, line.data(), (len + 2) * sizeof(char16_t));
        written += len + 2;
    });
    text.resize(written);
    return std::move(text);
}

std::u16string JoinLinesWith(std::u16string&& text, std::u16string_view separator) {
    if (separator.size() > 2) throw std::invalid_argument("separator longer than a line break");
    EndLastLine(text);
    if (text.empty()) return std::move(text);
    // Each CR LF but the last becomes the separator, never longer: in place.
    char16_t* base = text.data();
    size_t written = 0, start = 0;
    const size_t lastBreak = text.size() - 2;
    while (true) {
        const size_t end = text.find(kCrLf, start);
        if (written != start) std::memmove(base + written, base + start, (end - start) * sizeof(char16_t));
        written += end - start;
        if (end == lastBreak) break;
        std::memcpy(base + written, separator.data(), separator.size() * sizeof(char16_t));
        written += separator.size();
        start = end + 2;
    }
    base[written++] = u'\r';
    base[written++] = u'\n';
    text.resize(written);
    return std::move(text);
}

std::u16string SortLinesIgnoringCase(std::u16string_view text, const ISystemText& system) {
    // Each unit folded once through the system; surrogates stay themselves.
    std::u16string fold(0x10000, u'\0');
    for (size_t c = 0; c < fold.size(); ++c) fold[c] = static_cast<char16_t>(c >= 0xD800 && c <= 0xDFFF ? u' ' : c);
    system.LowerInPlace(fold);
    for (size_t c = 0xD800; c <= 0xDFFF; ++c) fold[c] = static_cast<char16_t>(c);
    return SortLinesFolded(text, fold);
}

std::u16string SortLinesNatural(std::u16string_view text) {
    size_t empties = 0;
    // The key holds the units before the first digit and that digit as the
    // rank of every number; what follows is the full comparison's.
    std::vector<LineRef> lines = IndexLines(text, empties, [](std::u16string_view line) {
        std::uint64_t key = 0;
        for (unsigned i = 0; i < 4 && i < line.size(); ++i) {
            const bool digit = IsDigit(line[i]);
            key = PushSlot(key, i, (digit ? kNumberRank : line[i]) + 1u);
            if (digit) break;
        }
        return key;
    });
    SortByKey(lines, text.data(), [](std::u16string_view a, std::u16string_view b) {
        // Past the units both share, back to the start of a number they share:
        // tokens begin there in both lines alike.
        const size_t n = std::min(a.size(), b.size());
        size_t k = 0;
        while (k < n && a[k] == b[k]) ++k;
        while (k > 0 && IsDigit(a[k - 1])) --k;
        a.remove_prefix(k);
        b.remove_prefix(k);
        const int c = NaturalCompare(a, b);
        return c != 0 ? c < 0 : AscCompare(a, b) < 0;
    });
    return WriteSorted(text, empties, lines);
}

std::u16string ReverseLines(std::u16string&& text) {
    EndLastLine(text);
    if (text.empty()) return std::move(text);
    // Reversed but for the last CR LF, the text is its lines in reverse order,
    // each reversed and each after an LF CR: no line holds an LF CR then (it
    // would have held a CR LF), so reversing each line back restores it.
    const auto body = text.begin() + static_cast<std::ptrdiff_t>(text.size() - 2);
    std::reverse(text.begin(), body);
    auto line = text.begin();
    while (true) {
        auto end = line;
        while (end != body && !(*end == u'\n' && end + 1 != body && end[1] == u'\r')) ++end;
        std::reverse(line, end);
        if (end == body) break;
        end[0] = u'\r';
        end[1] = u'\n';
        line = end + 2;
    }
    return std::move(text);
}

std::u16string MapWidthAndKana(std::u16string&& text, WidthKanaMapping how, const ISystemText& system) {
    return system.MapWidthAndKana(text, how);
}

std::u16string DeleteInvisibleCharacters(std::u16string&& text) {
    auto invisible = [](char16_t c) {
        return c == u'\u200B' || c == u'\u200C' || c == u'\u200D' || c == u'\u2060' || c == u'\uFEFF' ||
               c == u'\u00AD';
    };
    text.erase(std::remove_if(text.begin(), text.end(), invisible), text.end());
    return std::move(text);
}
