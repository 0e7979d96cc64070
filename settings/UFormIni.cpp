/*
 * Keeps typed settings in a key list and moves that list to and from the settings file. Loading
 * reads bytes, decodes them by their byte-order mark and replaces the list; saving encodes the
 * whole list and writes it back. The typed readers and writers work on the list alone, so a change
 * reaches the file only with SaveToIni or the destructor. unreadFile_ links the two directions: it
 * is set when an existing file could not be read, and it holds back the final save until a load
 * succeeds or the file is found to be gone.
 */
#include "settings/UFormIni.h"

#include <algorithm>

#include "platform/Exception.h"
#include "platform/Text.h"
#include "settings/IniValues.h"

namespace {

// These names are stored in users' files; after renaming one, the value saved under the old name
// is no longer found.
constexpr std::u16string_view kWindowStateKey = u"FormWindowState";
constexpr std::u16string_view kTopKey = u"FormTop";
constexpr std::u16string_view kLeftKey = u"FormLeft";
constexpr std::u16string_view kWidthKey = u"FormWidth";
constexpr std::u16string_view kHeightKey = u"FormHeight";

}  // namespace

std::u16string DecodeSettingsFile(std::string_view bytes, const ISystemText& text) {
    // substr shortens itself at the end of the input, so a file shorter than the mark simply does
    // not match.
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    auto utf16 = [&](bool bigEndian) {
        // The two bytes of the mark are left out, and an odd last byte is dropped: 7 bytes give (7
        // - 2) / 2 = 2 units. The callers have already matched the mark, so the size is at least
        // 2.
        std::u16string out((bytes.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < out.size(); ++i) {
            auto b0 = static_cast<unsigned char>(bytes[2 + 2 * i]);
            auto b1 = static_cast<unsigned char>(bytes[3 + 2 * i]);
            // The letter A is stored as 41 00 in little endian and as 00 41 in big endian; both
            // give 0x0041.
            out[i] = static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
        }
        return out;
    };
    if (starts("\xFF\xFE")) return utf16(false);
    if (starts("\xFE\xFF")) return utf16(true);
    if (starts("\xEF\xBB\xBF")) return Utf8ToUtf16(bytes.substr(3));
    return text.AnsiToUnicode(bytes);
}

// ---- TFormPropertyToIniData ------------------------------------------------

TFormPropertyToIniData::TFormPropertyToIniData(const SettingsServices& services)
    : TIniDataList(services.Text),
      FFileName(ChangeFileExt(services.Files.ExecutablePath(), u".ini")),
      services_(services) {}

// The base class is destroyed after this body, so the list is still there to be saved.
TFormPropertyToIniData::~TFormPropertyToIniData() {
    if (!saveOnDestroy_ || unreadFile_) return;
    try {
        SaveToIni();
    } catch (...) {
        // Nowhere to report from here; see the declaration.
    }
}

std::u16string TFormPropertyToIniData::ReadString(std::u16string_view key) const {
    return Values(key);
}

// A missing key and a text that is no integer both read as 0.
std::int32_t TFormPropertyToIniData::ReadInteger(std::u16string_view key) const {
    std::int32_t value = 0;
    return TryTextToInt(Values(key), value) ? value : 0;
}

// Windows keeps window coordinates within 16 bits.
constexpr std::int32_t kScreenLimit = 32767;

std::int32_t TFormPropertyToIniData::ReadCoordinate(std::u16string_view key) const {
    // The range is -32768 to 32767, so a stored 100000 reads as 32767.
    return std::clamp(ReadInteger(key), -kScreenLimit - 1, kScreenLimit);
}

std::int32_t TFormPropertyToIniData::ReadLength(std::u16string_view key) const {
    return std::clamp(ReadInteger(key), 0, kScreenLimit);
}

bool TFormPropertyToIniData::ReadBool(std::u16string_view key) const {
    bool value = false;
    // The separator is asked for on each read, so a number with a fraction is judged by the user's
    // current locale. A missing key gives an empty text, which reads as false.
    return TryTextToBool(Values(key), services_.Text.DecimalSeparator(), value) && value;
}

void TFormPropertyToIniData::WriteString(std::u16string_view key, std::u16string_view value) {
    SetValues(key, value);
}

void TFormPropertyToIniData::WriteInteger(std::u16string_view key, std::int32_t value) {
    SetValues(key, IntToStr(value));
}

void TFormPropertyToIniData::WriteBool(std::u16string_view key, bool value) {
    SetValues(key, value ? u"-1" : u"0");
}

void TFormPropertyToIniData::LoadFromIni() {
    std::string bytes;
    std::uint32_t error = 0;
    if (!services_.Files.ReadWholeFile(FFileName, bytes, error)) {
        // A missing file leaves nothing to protect, so only one that exists but cannot be read
        // blocks later saving.
        unreadFile_ = services_.Files.FileExists(FFileName);
        throw Exception(FormatText(
            kIniOpenMessage, {FFileName, TrimErrorText(services_.Files.ErrorText(error))}));
    }
    // Reached only after a complete read, so a failed one leaves the list alone. The flag is
    // cleared last: should decoding throw, it keeps its old value.
    SetText(DecodeSettingsFile(bytes, services_.Text));
    unreadFile_ = false;
}

// Call this before writing values, not after: the load it may do replaces the whole list and would
// discard them.
bool TFormPropertyToIniData::ReadyToWrite() {
    if (!unreadFile_) return true;
    try {
        LoadFromIni();
    } catch (const Exception&) {
        // The failed load has set the flag anew. If the file has vanished meanwhile, the flag is
        // false and a new file may be written.
        return !unreadFile_;
    }
    return true;
}

bool TFormPropertyToIniData::LoadFormFile() {
    if (!services_.Files.FileExists(FFileName)) return false;
    LoadFromIni();
    return true;
}

std::string EncodeSettingsFile(std::u16string_view text, const ISystemText& system) {
    std::string ansi = system.UnicodeToAnsi(text);
    // Decoding the result again shows whether anything was lost. A character replaced by "?" comes
    // back different, and so does text whose first bytes would be taken for a mark.
    if (DecodeSettingsFile(ansi, system) == text) return ansi;
    // The code page lacks a character (or the text begins like a byte-order
    // mark): UTF-8 keeps them all, and its mark tells the reader.
    return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
}

void TFormPropertyToIniData::SaveToIni() {
    // The bytes are complete before the file is touched, so a failure while encoding cannot damage
    // it.
    std::string bytes = EncodeSettingsFile(GetText(), services_.Text);
    std::uint32_t error = 0;
    if (!services_.Files.WriteWholeFile(FFileName, bytes, error))
        throw Exception(FormatText(
            kIniCreateMessage, {FFileName, TrimErrorText(services_.Files.ErrorText(error))}));
}

// ---- Fonts -----------------------------------------------------------------

void TFormPropertyToIniData::WriteFont(const FontInPoints& font, std::u16string_view prefix) {
    std::u16string key(prefix);
    // Cuts the shared key back to the prefix and adds the next suffix. The returned reference is
    // to that one string, so it is good only until the next call.
    auto at = [&](std::u16string_view suffix) -> const std::u16string& {
        key.resize(prefix.size());
        return key += suffix;
    };
    WriteString(at(u"_FontName"), font.Font.Name);
    WriteInteger(at(u"_FontSize"), font.Points);
    WriteInteger(at(u"_FontCharset"), font.Font.Charset);
    WriteInteger(at(u"_FontColor"), font.Font.Color);
    WriteBool(at(u"_FontBold"), font.Font.Bold);
    WriteBool(at(u"_FontItalic"), font.Font.Italic);
    WriteBool(at(u"_FontUnderLine"), font.Font.Underline);
    WriteBool(at(u"_FontStrikeOut"), font.Font.StrikeOut);
}

void TFormPropertyToIniData::ReadFont(FontInPoints& font, std::u16string_view prefix) const {
    std::u16string key(prefix);
    auto at = [&](std::u16string_view suffix) -> const std::u16string& {
        key.resize(prefix.size());
        return key += suffix;
    };
    std::u16string name = ReadString(at(u"_FontName"));
    // A missing name keeps the caller's font name. The other fields have no such fallback and
    // become 0 or false when their keys are missing.
    if (!name.empty()) font.Font.Name = std::move(name);
    font.Points = ReadInteger(at(u"_FontSize"));
    // Only the low byte is kept, so 384 reads as 128 and -1 as 255.
    font.Font.Charset = static_cast<std::uint8_t>(ReadInteger(at(u"_FontCharset")) & 0xFF);
    font.Font.Color = ReadInteger(at(u"_FontColor"));
    font.Font.Bold = ReadBool(at(u"_FontBold"));
    font.Font.Italic = ReadBool(at(u"_FontItalic"));
    font.Font.Underline = ReadBool(at(u"_FontUnderLine"));
    font.Font.StrikeOut = ReadBool(at(u"_FontStrikeOut"));
}

// ---- Windows ---------------------------------------------------------------

void TFormPropertyToIniData::WriteFormProperty(const FormPlacement& form) {
    WriteInteger(kWindowStateKey, static_cast<std::int32_t>(form.State));
    // In the other states the rectangle keys are not written, so the last normal placement stays
    // in the list.
    if (form.State == TWindowState::wsNormal) {
        WriteInteger(kTopKey, form.Top);
        WriteInteger(kLeftKey, form.Left);
        WriteInteger(kWidthKey, form.Width);
        WriteInteger(kHeightKey, form.Height);
    }
}

void TFormPropertyToIniData::ReadFormProperty(FormPlacement& form) const {
    // A missing key reads as 0 and therefore as normal.
    form.State = ReadInteger(kWindowStateKey) == 2 ? TWindowState::wsMaximized : TWindowState::wsNormal;
    // For a maximized window the caller's rectangle is left as it was.
    if (form.State == TWindowState::wsNormal) {
        form.Top = ReadCoordinate(kTopKey);
        form.Left = ReadCoordinate(kLeftKey);
        form.Width = ReadLength(kWidthKey);
        form.Height = ReadLength(kHeightKey);
    }
}
