#include "formatview/TextReadings.h"

#include <algorithm>
#include <cstring>

#include "platform/Text.h"

namespace {
// A UTF-8 or code-page reading needs at most 4 bytes per unit, so this many
// bytes give a view's worth of text without converting a huge block whole.
constexpr std::size_t kBytesForView = 4 * kTextViewLimit + 4;

char16_t UnitAt(Bytes data, std::size_t unit) {
    return static_cast<char16_t>(data[2 * unit] | (data[2 * unit + 1] << 8));
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// A control character that text does not hold (tab, line feed, form feed and
// carriage return do).
bool IsStrayControl(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r') || c == 0x7F;
}

std::optional<std::size_t> FirstLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) ++i;
        else if (IsHigh(text[i]) || IsLow(text[i])) return i;
    }
    return std::nullopt;
}

// The bytes before the first NUL byte; notes what follows it or its absence.
Bytes UpToNulByte(Bytes data, TextView& view) {
    const void* nul = std::memchr(data.data(), 0, data.size());
    if (!nul) {
        view.notes.push_back(FormatText(kNoNulNote, {Decimal(data.size())}));
        return data;
    }
    std::size_t at = static_cast<const std::uint8_t*>(nul) - data.data();
    if (data.size() - at > 1)
        view.notes.push_back(FormatText(kAfterNulNote, {Decimal(at), Decimal(data.size() - at - 1)}));
    return data.first(at);
}

std::size_t TrailingNulBytes(Bytes data) {
    std::size_t n = 0;
    while (n < data.size() && data[data.size() - 1 - n] == 0) ++n;
    return n;
}

// Valid UTF-8 is text even with a few stray control characters (shown as
// symbols); a NUL inside, or controls making a quarter of it, mark binary data.
bool LooksLikeUtf8(Bytes body) {
    std::size_t characters = 0, controls = 0;
    for (std::uint8_t b : body) {
        if (b == 0) return false;
        if ((b & 0xC0) != 0x80) ++characters;
        if (IsStrayControl(b)) ++controls;
    }
    return 4 * controls < characters && !FirstInvalidUtf8(AsChars(body));
}

std::optional<std::size_t> FirstStrayControl(Bytes body) {
    auto at = std::find_if(body.begin(), body.end(), [](std::uint8_t b) { return IsStrayControl(b); });
    if (at == body.end()) return std::nullopt;
    return static_cast<std::size_t>(at - body.begin());
}

// U+2400 onwards pictures the C0 controls, U+2421 DEL: drawn, never obeyed.
void ShowControls(std::u16string& text) {
    for (char16_t& c : text)
        if (IsStrayControl(c)) c = c == 0x7F ? u'\u2421' : static_cast<char16_t>(0x2400 + c);
}

// Even, with no NUL before the trailing ones, no stray control character, no
// non-character U+FFFE/U+FFFF and every surrogate paired.
bool LooksLikeUtf16(Bytes data) {
    if (data.size() % 2 != 0) return false;
    std::size_t units = data.size() / 2;
    while (units > 0 && UnitAt(data, units - 1) == 0) --units;
    if (units == 0) return false;
    for (std::size_t i = 0; i < units; ++i) {
        char16_t c = UnitAt(data, i);
        if (c == 0 || IsStrayControl(c) || c == 0xFFFE || c == 0xFFFF) return false;
        if (IsHigh(c) && i + 1 < units && IsLow(UnitAt(data, i + 1))) ++i;
        else if (IsHigh(c) || IsLow(c)) return false;
    }
    return true;
}

// The units before the trailing NULs of a block that passed LooksLikeUtf16.
TextView Utf16Text(Bytes data, std::u16string_view reading) {
    std::size_t units = data.size() / 2;
    while (units > 0 && UnitAt(data, units - 1) == 0) --units;
    TextView view{std::u16string(reading), {}, std::u16string(std::min(units, kTextViewLimit + 1), u'\0')};
    for (std::size_t i = 0; i < view.text.size(); ++i) view.text[i] = UnitAt(data, i);
    CutToLimit(view);
    return view;
}

bool AllAscii(Bytes data) {
    return std::all_of(data.begin(), data.end(), [](std::uint8_t b) { return b < 0x80; });
}

// ASCII read as UTF-16 looks like CJK ideographs, so UTF-16 without a mark
// needs its high bytes mostly zero, or bytes that UTF-8 cannot read.
bool MostHighBytesZero(Bytes data) {
    std::size_t units = data.size() / 2;
    while (units > 0 && UnitAt(data, units - 1) == 0) --units;
    std::size_t zero = 0;
    for (std::size_t i = 0; i < units; ++i) zero += data[2 * i + 1] == 0;
    return 2 * zero > units;
}

TextView Utf8Text(Bytes body, std::uint64_t offset, std::u16string_view reading) {
    TextView view = ReadUtf8(body, offset, reading);
    if (auto control = FirstStrayControl(body)) {
        ShowControls(view.text);
        view.notes.insert(view.notes.begin(), FormatText(kControlNote, {Decimal(offset + *control)}));
    }
    return view;
}
}  // namespace

void CutToLimit(TextView& view) {
    if (view.text.size() <= kTextViewLimit) return;
    view.text.resize(kTextViewLimit);
    if (IsHigh(view.text.back())) view.text.pop_back();
    view.notes.push_back(FormatText(kTextCutNote, {Decimal(kTextViewLimit)}));
}

TextCodePage CodePageForText(std::optional<std::uint32_t> locale, bool oem, const ISystemText& system) {
    if (locale) {
        CodePages pages = system.LocaleCodePages(*locale);
        unsigned page = oem ? pages.oem : pages.ansi;
        if (page != 0)
            return {page, FormatText(oem ? kCodePageOfLocaleOem : kCodePageOfLocaleAnsi, {HexNumber(*locale, 4)})};
    }
    CodePages pages = system.SystemCodePages();
    return {oem ? pages.oem : pages.ansi, std::u16string(oem ? kCodePageOfSystemOem : kCodePageOfSystemAnsi)};
}

TextView ReadUnicodeText(Bytes data, std::u16string_view reading) {
    TextView view{std::u16string(reading), {}, {}};
    if (data.empty()) {
        view.notes.emplace_back(kEmptyNote);
        return view;
    }
    if (data.size() % 2 != 0)
        view.notes.push_back(FormatText(kOddLengthNote, {Decimal(data.size()), Decimal(data.size() - 1)}));
    const std::size_t units = data.size() / 2;
    std::size_t end = 0;
    while (end < units && UnitAt(data, end) != 0) ++end;
    if (end == units) {
        view.notes.push_back(FormatText(kNoNulNote, {Decimal(data.size())}));
    } else if (data.size() - 2 * end > 2) {
        view.notes.push_back(FormatText(kAfterNulNote, {Decimal(2 * end), Decimal(data.size() - 2 * end - 2)}));
    }
    const std::size_t shown = std::min(end, kTextViewLimit + 1);
    view.text.resize(shown);
    for (std::size_t i = 0; i < shown; ++i) view.text[i] = UnitAt(data, i);
    // The unit past the limit is there to tell a pair cut by the limit.
    auto lone = FirstLoneSurrogate(view.text);
    if (lone && (*lone + 1 < shown || shown == end))
        view.notes.push_back(FormatText(kLoneSurrogateNote, {Decimal(2 * *lone)}));
    CutToLimit(view);
    return view;
}

TextView ReadCodePageText(Bytes data, const TextCodePage& page, const ISystemText& system) {
    return ReadCodePageText(data, page, system, FormatText(kReadingCodePage, {Decimal(page.codePage), page.source}));
}

TextView ReadCodePageText(Bytes data, const TextCodePage& page, const ISystemText& system,
                          std::u16string_view reading) {
    TextView view{std::u16string(reading), {}, {}};
    if (data.empty()) {
        view.notes.emplace_back(kEmptyNote);
        return view;
    }
    Bytes text = UpToNulByte(data, view);
    auto decoded = system.CodePageToUnicode(page.codePage, AsChars(text.first(std::min(text.size(), kBytesForView))));
    if (!decoded) {
        view.notes.push_back(FormatText(kNoCodePageNote, {Decimal(page.codePage)}));
        return view;
    }
    view.text = std::move(*decoded);
    CutToLimit(view);
    return view;
}

std::optional<std::uint32_t> LocaleOfBlock(Bytes data) { return ReadLe32(data, 0); }

TextView ReadLocale(Bytes data, const ISystemText& system) {
    TextView view{std::u16string(kReadingLocale), {}, {}};
    auto lcid = LocaleOfBlock(data);
    if (!lcid) {
        view.notes.push_back(FormatText(kLocaleShortNote, {Decimal(data.size())}));
        return view;
    }
    if (data.size() > 4) view.notes.push_back(FormatText(kLocaleLongNote, {Decimal(data.size())}));
    std::u16string name = system.LocaleName(*lcid);
    view.text = HexNumber(*lcid, 4) + u" " + (name.empty() ? std::u16string(kLocaleNameUnknown) : name);
    CodePages pages = system.LocaleCodePages(*lcid);
    if (pages.ansi != 0 || pages.oem != 0)
        view.text += std::u16string(kCrLf) + FormatText(kLocaleCodePagesLine, {Decimal(pages.ansi), Decimal(pages.oem)});
    return view;
}

TextView ReadUtf8(Bytes data, std::uint64_t offset, std::u16string_view reading) {
    TextView view{std::u16string(reading), {}, {}};
    if (auto bad = FirstInvalidUtf8(AsChars(data)))
        view.notes.push_back(FormatText(kInvalidUtf8Note, {Decimal(offset + *bad)}));
    view.text = Utf8ToUtf16(AsChars(data.first(std::min(data.size(), kBytesForView))));
    CutToLimit(view);
    return view;
}

std::optional<TextView> DetectText(Bytes data) {
    if (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        Bytes body = data.subspan(3, data.size() - 3 - TrailingNulBytes(data.subspan(3)));
        if (LooksLikeUtf8(body)) return Utf8Text(body, 3, kReadingUtf8Bom);
    }
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE && LooksLikeUtf16(data.subspan(2)))
        return Utf16Text(data.subspan(2), kReadingUtf16Bom);
    // UTF-16 with mostly zero high bytes has NULs inside, which UTF-8 text
    // never has: trying UTF-8 first costs text no pass of the UTF-16 checks.
    Bytes body = data.first(data.size() - TrailingNulBytes(data));
    if (!body.empty() && LooksLikeUtf8(body))
        return Utf8Text(body, 0, AllAscii(body) ? kReadingAscii : kReadingUtf8);
    if (LooksLikeUtf16(data) && (MostHighBytesZero(data) || FirstInvalidUtf8(AsChars(body))))
        return Utf16Text(data, kReadingUtf16);
    return std::nullopt;
}
