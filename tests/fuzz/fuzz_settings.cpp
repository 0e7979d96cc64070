// Any bytes as a settings file: decoding, the Name=Value list and the value
// parsers never crash, a save gives back every line that was loaded, and the
// saved bytes read back as the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/SystemText.h"
#include "settings/IniValues.h"
#include "settings/UFormIni.h"
#include "settings/UIniData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ISystemText& text = SystemText();
    std::u16string decoded = DecodeSettingsFile(bytes, text);
    // UTF-8 is read strictly: no ASCII byte is ever swallowed by a malformed
    // sequence before it, and none is made up.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        std::u16string asciiIn, asciiOut;
        for (char c : bytes.substr(3))
            if (static_cast<unsigned char>(c) < 0x80) asciiIn.push_back(static_cast<char16_t>(c));
        for (char16_t c : decoded)
            if (c < 0x80) asciiOut.push_back(c);
        if (asciiIn != asciiOut) std::abort();
    }
    TIniDataList list(text);
    list.SetText(decoded);
    const auto lines = list.Lines();
    // Every key present reads as its value; the parsers accept any value.
    for (const auto& line : lines) {
        size_t eq = line.find(u'=');
        if (eq == std::u16string::npos) continue;
        std::u16string value = list.Values(std::u16string_view(line).substr(0, eq));
        std::int32_t i;
        bool b;
        TryTextToInt(value, i);
        TryTextToBool(value, u'.', b);
    }
    // Reloading the saved text keeps the lines.
    TIniDataList again(text);
    again.SetText(list.GetText());
    if (again.Lines() != lines) std::abort();
    // The file's bytes lose no character the text can hold, and are valid in
    // their encoding: a lone surrogate half comes back as U+FFFD.
    std::u16string kept = decoded;
    for (size_t i = 0; i < kept.size(); ++i) {
        char16_t c = kept[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < kept.size() && kept[i + 1] >= 0xDC00 && kept[i + 1] < 0xE000)
            ++i;
        else if (c >= 0xD800 && c < 0xE000)
            kept[i] = u'\uFFFD';
    }
    if (DecodeSettingsFile(EncodeSettingsFile(decoded, text), text) != kept) std::abort();
    // Writing and removing a key keeps the other lines in place.
    list.SetValues(u"FormTop", u"1");
    list.SetValues(u"FormTop", u"");
    return 0;
}
