// Any text as a history table: the field splitter and the transpose never
// crash, and the result has one line per column.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "history/LineText.h"
#include "history/Transpose.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    size_t columns = 0;
    ForEachLine(text, [&](std::u16string_view line) {
        auto fields = SplitFields(line);
        if (fields.size() > columns) columns = fields.size();
    });
    std::u16string result = TransposeTable(text);
    if (CountLines(result) != columns) std::abort();
    return 0;
}
