#pragma once
// Text services of the system: the ANSI code page and its case mapping,
// other code pages and what a locale number stands for.
// On Windows they are the system's own calls; natively an equivalent over
// glibc (code page 932 through iconv, simple case mapping through towupper).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The conversions between the widths and the kana of Japanese text.
enum class WidthKanaMapping {
    // Letters, digits, symbols, the ideographic space and katakana (ガ to ｶﾞ).
    FullToHalfWidth,
    HalfToFullWidth,
    HiraganaToKatakana,
    KatakanaToHiragana,
};

// A locale's default code pages; 0 where it is unknown.
struct CodePages {
    unsigned ansi = 0;
    unsigned oem = 0;
};

class ISystemText {
public:
    virtual ~ISystemText() = default;
    // Bytes in the system's ANSI code page to UTF-16.
    virtual std::u16string AnsiToUnicode(std::string_view bytes) const = 0;
    // UTF-16 to the ANSI code page; unrepresentable characters become the
    // conversion's default character.
    virtual std::string UnicodeToAnsi(std::u16string_view text) const = 0;
    // One-to-one mapping of each code unit in place (CharUpperBuffW/CharLowerBuffW).
    virtual void UpperInPlace(std::u16string& text) const = 0;
    virtual void LowerInPlace(std::u16string& text) const = 0;
    // The user's decimal separator.
    virtual char16_t DecimalSeparator() const = 0;
    // Bytes in code page `codePage` to UTF-16 (MultiByteToWideChar); nothing
    // when the system cannot convert from that code page.
    virtual std::optional<std::u16string> CodePageToUnicode(unsigned codePage, std::string_view bytes) const = 0;
    // GetACP and GetOEMCP.
    virtual CodePages SystemCodePages() const = 0;
    // The default ANSI and OEM code pages of a locale number (LCID).
    virtual CodePages LocaleCodePages(std::uint32_t lcid) const = 0;
    // Its name ("ja-JP"); empty when the system does not know the number.
    virtual std::u16string LocaleName(std::uint32_t lcid) const = 0;
    // The text mapped as the Japanese locale maps it (LCMapStringEx, "ja-JP");
    // the result may be shorter or longer (ｶﾞ is two units, ガ one). CR, LF
    // and lone surrogates come back as they were. Throws Exception when the
    // system refuses the mapping.
    virtual std::u16string MapWidthAndKana(std::u16string_view text, WidthKanaMapping how) const = 0;

    ISystemText() = default;
    ISystemText(const ISystemText&) = delete;
    ISystemText& operator=(const ISystemText&) = delete;
};

// The implementation for the platform this is built for.
const ISystemText& SystemText();
