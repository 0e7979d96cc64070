// Any bytes under any text reading: the first byte picks the format (and a
// locale), the rest is the block. Never reads outside the copy, never shows
// more than the limit, and the piecewise UTF-8 check agrees with a whole
// decode.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "formatview/FormatReadings.h"
#include "platform/Text.h"

namespace {
struct Format {
    std::uint32_t number;
    std::u16string_view name;
};
constexpr Format kFormats[] = {
    {1, u"CF_TEXT"},          {7, u"CF_OEMTEXT"},   {13, u"CF_UNICODETEXT"}, {16, u"CF_LOCALE"},
    {0xC001, u"UniformResourceLocatorW"}, {0xC002, u"UniformResourceLocator"}, {0xC003, u"Rich Text Format"},
};
constexpr std::uint32_t kLocales[] = {0x0411, 0x0409, 0x0419, 0x7777};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::uint8_t pick = data[0];
    std::vector<std::uint8_t> block(data + 1, data + size);
    const Format& format = kFormats[pick % std::size(kFormats)];
    std::optional<std::uint32_t> locale;
    if (pick & 0x80) locale = kLocales[(pick >> 4) & 3];
    auto view = ReadFormatText(format.number, format.name, block, {SystemText(), locale});
    if (!view && format.number < kFirstRegisteredFormat) std::abort();
    if (view && view->text.size() > kTextViewLimit) std::abort();
    if (format.number == 13 && view->text.find(u'\0') != std::u16string::npos) std::abort();

    std::string_view bytes(reinterpret_cast<const char*>(block.data()), block.size());
    bool valid = Utf16ToUtf8(Utf8ToUtf16(bytes)) == bytes;
    auto bad = FirstInvalidUtf8(bytes);
    if (valid != !bad) std::abort();
    if (bad && (*bad >= bytes.size() || FirstInvalidUtf8(bytes.substr(0, *bad)))) std::abort();
    DetectText(block);
    return 0;
}
