/*
 * Strict readers for integers and Booleans stored as text. Each walks the text once from left to
 * right and refuses it when anything is left over. TryTextToBool tries the number form first and
 * compares with the two words only when that fails. The output argument is written only on
 * success, so a caller's preset default survives a refusal.
 */
#include "settings/IniValues.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Returns -1 for anything that is not a hexadecimal digit, which the caller takes as the end of a
// valid number.
int HexDigit(char16_t c) {
    if (IsDigit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Folds only a to z, so the result does not depend on the locale. Other characters must match
// exactly.
bool SameAsciiText(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Whether text is a number in the Boolean's number form; gives its value's
// being non-zero. A number too large for the floating-point range is none.
bool TryNumberIsNonZero(std::u16string_view s, char16_t separator, bool& nonZero) {
    size_t i = 0, n = s.size();
    std::string ascii;  // the number for strtold, with "." as the separator
    while (i < n && s[i] == u' ') ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ascii.push_back(static_cast<char>(s[i++]));
    // Counts digits on both sides of the separator: "5." and ".5" pass, a lone "." does not.
    size_t digits = 0;
    for (; i < n && IsDigit(s[i]); ++i, ++digits) ascii.push_back(static_cast<char>(s[i]));
    // With a comma as separator "1,5" becomes "1.5" for strtold, while a stored "1.5" stops at the
    // dot and is refused below.
    if (i < n && s[i] == separator) {
        ascii.push_back('.');
        for (++i; i < n && IsDigit(s[i]); ++i, ++digits) ascii.push_back(static_cast<char>(s[i]));
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == u'E' || s[i] == u'e')) {
        ascii.push_back('e');
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) ascii.push_back(static_cast<char>(s[i++]));
        size_t expDigits = 0;
        for (; i < n && IsDigit(s[i]); ++i, ++expDigits) ascii.push_back(static_cast<char>(s[i]));
        // An exponent mark needs at least one digit, so "1E" and "1E+" are refused.
        if (expDigits == 0) return false;
    }
    while (i < n && s[i] == u' ') ++i;
    if (i != n) return false;
    long double v = std::strtold(ascii.c_str(), nullptr);
    if (std::isinf(v)) return false;
    nonZero = v != 0;
    return true;
}

}  // namespace

bool TryTextToInt(std::u16string_view s, std::int32_t& value) {
    size_t i = 0, n = s.size();
    while (i < n && s[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    bool hex = false;
    if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // A sign or a hexadecimal prefix without digits, such as "-" or "$", is no number.
    if (i == n) return false;
    // The negative decimal limit is one higher, so that -2147483648 can be read.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        int d = hex ? HexDigit(s[i]) : IsDigit(s[i]) ? s[i] - u'0' : -1;
        if (d < 0) return false;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(d);
        // Checked after every digit, so the magnitude stays below 2^36 and cannot wrap in 64 bits.
        if (magnitude > limit) return false;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    // Negating as unsigned avoids signed overflow: 0x80000000 stays as it is and becomes
    // -2147483648, and "-$1" becomes 0xFFFFFFFF, which is -1.
    if (negative) bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool TryTextToBool(std::u16string_view text, char16_t decimalSeparator, bool& value) {
    if (TryNumberIsNonZero(text, decimalSeparator, value)) return true;
    if (SameAsciiText(text, u"True")) return value = true, true;
    if (SameAsciiText(text, u"False")) return value = false, true;
    return false;
}
