#include "history/Transpose.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "history/LineText.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace {

bool IsBlank(char16_t c) { return c >= 0x01 && c <= 0x20; }

size_t SkipBlanks(const char16_t* s, size_t pos, size_t end) {
    while (pos < end && IsBlank(s[pos])) ++pos;
    return pos;
}

// Reads the field at pos of the line s[..end) and hands its text to
// sink(pointer, length) in pieces; false when the line has no more fields.
// pos always stands after blanks; end + 1 marks the empty field still owed for
// a comma that ended the line. So the state of a half-read line is one number,
// which lets the transpose keep every row open at once.
template <class Sink>
bool NextField(const char16_t* s, size_t& pos, size_t end, Sink&& sink) {
    if (pos > end) {
        pos = end;
        return true;
    }
    if (pos == end) return false;
    if (s[pos] == u'"') {
        ++pos;
        for (;;) {
            size_t q = pos;
            while (q < end && s[q] != u'"') ++q;
            sink(s + pos, q - pos);
            if (q == end) {  // no closing quote: the field runs to the end
                pos = end;
                break;
            }
            if (q + 1 < end && s[q + 1] == u'"') {
                sink(s + q, 1);
                pos = q + 2;
                continue;
            }
            pos = q + 1;
            break;
        }
    } else {
        const size_t start = pos;
        while (pos < end && !IsBlank(s[pos]) && s[pos] != u',') ++pos;
        sink(s + start, pos - start);
    }
    pos = SkipBlanks(s, pos, end);
    if (pos < end && s[pos] == u',') {
        if (pos + 1 == end)
            pos = end + 1;
        else
            pos = SkipBlanks(s, pos + 1, end);
    }
    return true;
}

size_t CheckedMulAdd(size_t a, size_t b, size_t c) {
    constexpr size_t kMax = std::numeric_limits<size_t>::max();
    if (b != 0 && a > (kMax - c) / b) throw std::length_error("table too large to transpose");
    return a * b + c;
}

}  // namespace

std::vector<std::u16string> SplitFields(std::u16string_view line) {
    std::vector<std::u16string> fields;
    std::u16string field;
    const char16_t* s = line.data();
    size_t pos = SkipBlanks(s, 0, line.size());
    while (NextField(s, pos, line.size(), [&](const char16_t* p, size_t n) { field.append(p, n); })) {
        fields.push_back(field);
        field.clear();
    }
    return fields;
}

std::u16string TransposeTable(std::u16string_view text) {
    if (text.size() >= UINT32_MAX) throw std::length_error("text too long to transpose");
    // Each row keeps where its next field starts; column j is written by taking
    // the next field of every row in turn. No grid of cells is ever built.
    struct Row {
        std::uint32_t pos, end;
    };
    std::vector<Row> rows;
    rows.reserve(CountLines(text));
    const char16_t* s = text.data();
    size_t columns = 0;
    size_t cellUnits = 0;
    ForEachLine(text, [&](std::u16string_view line) {
        const size_t start = static_cast<size_t>(line.data() - s);
        const size_t end = start + line.size();
        size_t pos = SkipBlanks(s, start, end);
        rows.push_back({static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(end)});
        size_t fields = 0;
        while (NextField(s, pos, end, [&](const char16_t*, size_t n) { cellUnits += n; })) ++fields;
        if (fields > columns) columns = fields;
    });
    if (columns == 0) return {};

    // Cells, one tab between neighbours, CR LF after each line.
    const size_t size = CheckedMulAdd(columns, rows.size() + 1, cellUnits);
    if (size > kTransposeLimit)
        throw Exception(FormatText(kTransposeTooLargeMessage, {IntToStr(static_cast<std::int64_t>(kTransposeLimit))}));
    std::u16string out;
    out.reserve(size);
    const auto append = [&](const char16_t* p, size_t n) { out.append(p, n); };
    for (size_t j = 0; j < columns; ++j) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i != 0) out.push_back(u'\t');
            size_t pos = rows[i].pos;
            NextField(s, pos, rows[i].end, append);
            rows[i].pos = static_cast<std::uint32_t>(pos);
        }
        out += kCrLf;
    }
    return out;
}
