#include "history/LineOps.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "history/LineText.h"
#include "platform/Text.h"

namespace {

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

}  // namespace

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
