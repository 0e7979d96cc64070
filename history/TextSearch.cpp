#include "history/TextSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

std::array<char16_t, 0x10000> MakeFoldTable() {
    std::array<char16_t, 0x10000> table{};
    for (size_t c = 0; c < table.size(); ++c) table[c] = static_cast<char16_t>(c);
    auto shift = [&](char32_t first, char32_t last, char16_t by) {
        for (char32_t c = first; c <= last; ++c) table[c] = static_cast<char16_t>(c + by);
    };
    shift(u'A', u'Z', 0x20);
    shift(0x00C0, 0x00DE, 0x20);
    table[0x00D7] = 0x00D7;  // the multiplication sign has no case
    shift(0x0391, 0x03A9, 0x20);
    table[0x03A2] = 0x03A2;  // unassigned
    shift(0x0400, 0x040F, 0x50);
    shift(0x0410, 0x042F, 0x20);
    shift(0xFF21, 0xFF3A, 0x20);
    return table;
}

const std::array<char16_t, 0x10000>& FoldTable() {
    static const std::array<char16_t, 0x10000> table = MakeFoldTable();
    return table;
}

bool IsHigh(char16_t c) { return (c & 0xFC00) == 0xD800; }
bool IsLow(char16_t c) { return (c & 0xFC00) == 0xDC00; }

// Horspool's search in both directions. The shift tables are indexed by the
// low byte of a unit: units that share it share the smallest shift, which
// keeps the tables small and every shift safe.
template <class Fold>
class Searcher {
public:
    Searcher(std::u16string_view text, std::u16string_view what, Fold fold) : text_(text), fold_(fold) {
        what_.reserve(what.size());
        for (char16_t c : what) what_.push_back(fold_(c));
        const size_t n = what_.size();
        forward_.fill(n);
        backward_.fill(n);
        for (size_t j = 0; j + 1 < n; ++j) forward_[what_[j] & 0xFF] = n - 1 - j;
        for (size_t j = n - 1; j >= 1; --j) backward_[what_[j] & 0xFF] = j;
    }

    // The first match p with lo <= p and p + n <= hi.
    std::optional<size_t> Forward(size_t lo, size_t hi) const {
        const size_t n = what_.size();
        if (hi > text_.size() || hi < lo || hi - lo < n) return std::nullopt;
        const char16_t last = what_[n - 1];
        for (size_t p = lo; p + n <= hi;) {
            const char16_t c = fold_(text_[p + n - 1]);
            if (c == last && Matches(p)) return p;
            p += forward_[c & 0xFF];
        }
        return std::nullopt;
    }

    // The last match p with lo <= p and p + n <= hi.
    std::optional<size_t> Backward(size_t lo, size_t hi) const {
        const size_t n = what_.size();
        if (hi > text_.size() || hi < lo || hi - lo < n) return std::nullopt;
        const char16_t first = what_[0];
        for (size_t p = hi - n;;) {
            const char16_t c = fold_(text_[p]);
            if (c == first && Matches(p)) return p;
            const size_t step = backward_[c & 0xFF];
            if (p - lo < step) return std::nullopt;
            p -= step;
        }
    }

private:
    bool Matches(size_t p) const {
        const size_t n = what_.size();
        for (size_t j = 0; j < n; ++j)
            if (fold_(text_[p + j]) != what_[j]) return false;
        // Half a surrogate pair is no match.
        if (p > 0 && IsHigh(text_[p - 1]) && IsLow(text_[p])) return false;
        const size_t end = p + n;
        if (end < text_.size() && IsHigh(text_[end - 1]) && IsLow(text_[end])) return false;
        return true;
    }

    std::u16string_view text_;
    std::u16string what_;
    Fold fold_;
    std::array<size_t, 256> forward_{};
    std::array<size_t, 256> backward_{};
};

template <class Fold>
std::optional<size_t> Find(std::u16string_view text, std::u16string_view what, size_t selStart, size_t selEnd,
                           bool down, Fold fold) {
    Searcher<Fold> searcher(text, what, fold);
    const size_t size = text.size(), n = what.size();
    // Matches that start before `start`, as a range of the text they lie in.
    auto before = [&](size_t start) { return start == 0 ? 0 : std::min(size, start - 1 + n); };
    if (down) {
        if (auto p = searcher.Forward(selEnd, size)) return p;
        return searcher.Forward(0, before(selEnd));
    }
    if (auto p = searcher.Backward(0, before(selStart))) return p;
    return searcher.Backward(selStart, size);
}

}  // namespace

std::optional<size_t> FindInText(std::u16string_view text, std::u16string_view what, size_t selStart,
                                 size_t selEnd, const SearchOptions& options) {
    if (what.empty() || what.size() > text.size()) return std::nullopt;
    const size_t start = std::min({selStart, selEnd, text.size()});
    const size_t end = std::min(std::max(selStart, selEnd), text.size());
    if (options.matchCase) return Find(text, what, start, end, options.down, [](char16_t c) { return c; });
    const auto& table = FoldTable();
    return Find(text, what, start, end, options.down, [&table](char16_t c) { return table[c]; });
}
