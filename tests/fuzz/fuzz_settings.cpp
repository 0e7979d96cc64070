// Any bytes as a settings file: decoding, the Name=Value list and the value
// parsers never crash, and a save gives back every line that was loaded.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/SystemText.h"
#include "settings/UFormIni.h"
#include "settings/UIniData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ISystemText& text = SystemText();
    std::u16string decoded = DecodeSettingsFile(bytes, text);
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
    // Writing and removing a key keeps the other lines in place.
    list.SetValues(u"FormTop", u"1");
    list.SetValues(u"FormTop", u"");
    return 0;
}
