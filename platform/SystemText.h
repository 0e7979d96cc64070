#pragma once
// Text services of the system: the ANSI code page and its case mapping.
// On Windows they are the system's own calls; natively an equivalent over
// glibc (code page 932 through iconv, simple case mapping through towupper).
#include <string>
#include <string_view>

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

    ISystemText() = default;
    ISystemText(const ISystemText&) = delete;
    ISystemText& operator=(const ISystemText&) = delete;
};

// The implementation for the platform this is built for.
const ISystemText& SystemText();
