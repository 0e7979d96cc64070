// Any texts as a change log row's path, format name and content: every cell
// is one line a list can show, and the export is valid UTF-8, one line per
// row, six cells, and its escapes give the kept texts back exactly.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/ChangeLog.h"
#include "platform/Text.h"

namespace {

// Cuts the next text off the front of the input and moves data and size past it, so successive
// calls share one input. An empty input gives an empty text.
std::u16string Take(const std::uint8_t*& data, size_t& size) {
    size_t units = 0;
    if (size > 0) {
        units = data[0];
        ++data;
        --size;
    }
    // The length byte counts in steps of eight units, capped by the whole units left: a byte of 3
    // with 21 bytes after it asks for 24 units and gets 10, leaving one byte.
    units = std::min(units * 8, size / 2);
    std::u16string text(units, u'\0');
    std::memcpy(text.data(), data, units * 2);
    data += units * 2;
    size -= units * 2;
    return text;
}

// The export's escapes undone.
std::u16string Unescape(std::u16string_view cell) {
    std::u16string out;
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != u'\\') {
            out += cell[i];
            continue;
        }
        // A backslash that ends the cell starts no escape, so it aborts.
        if (++i >= cell.size()) std::abort();
        switch (cell[i]) {
            case u'\\': out += u'\\'; break;
            case u't': out += u'\t'; break;
            case u'r': out += u'\r'; break;
            case u'n': out += u'\n'; break;
            case u'u': {
                // Here i is on the u, so the last of the four digits sits at i + 4 and must be a
                // valid index.
                if (i + 4 >= cell.size()) std::abort();
                unsigned value = 0;
                for (size_t k = i + 1; k <= i + 4; ++k) {
                    const char16_t d = cell[k];
                    if (d >= u'0' && d <= u'9')
                        value = value * 16 + (d - u'0');
                    else if (d >= u'A' && d <= u'F')
                        value = value * 16 + (d - u'A' + 10);
                    else
                        std::abort();
                }
                out += static_cast<char16_t>(value);
                // Stops on the last digit; the loop's own step then moves past it.
                i += 4;
                break;
            }
            default: std::abort();
        }
    }
    return out;
}

bool OneLine(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            // Skips the low half of a good pair, which the next round would otherwise reject as a
            // lone one.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    ChangeRow row;
    row.owner = {true, 7, ProcessLookup::Found, Take(data, size)};
    row.formatNames = {Take(data, size)};
    row.formatCount = 1;
    // Takes the parity of what is left before the content is cut, so the flag costs no input byte.
    row.fileDrop = size % 2 == 1;
    row.content = Take(data, size);
    ChangeLog log;
    log.Add(row);
    for (ChangeColumn column : kChangeColumns)
        if (!OneLine(log.CellText(0, column))) std::abort();

    const std::string file = log.ExportAll();
    if (!IsValidUtf8(file)) std::abort();
    const std::u16string text = Utf8ToUtf16(file);
    const size_t firstEnd = text.find(u"\r\n");
    // The header's line end and the row's must be two different ones; the size test also keeps the
    // length below from wrapping.
    if (firstEnd == std::u16string::npos || text.size() < firstEnd + 4 || text.substr(text.size() - 2) != u"\r\n")
        std::abort();
    const std::u16string line = text.substr(firstEnd + 2, text.size() - firstEnd - 4);
    if (line.find_first_of(u"\r\n") != std::u16string::npos) std::abort();
    std::vector<std::u16string> cells;
    size_t start = 0;
    for (size_t tab; (tab = line.find(u'\t', start)) != std::u16string::npos; start = tab + 1)
        cells.push_back(line.substr(start, tab - start));
    // No tab follows the last cell, so the loop leaves it over: five tabs make six cells.
    cells.push_back(line.substr(start));
    if (cells.size() != 6) std::abort();
    // Compares with the content the log holds, not with the one passed in.
    if (Unescape(cells[4]) != log.Row(0).content) std::abort();
    return 0;
}
