#pragma once
// The settings file's value forms: how a stored text reads as an integer or a
// Boolean. A text in neither form is refused (false), never guessed at.
#include <cstdint>
#include <string_view>

// An integer: optional blanks, an optional sign, then decimal digits or
// hexadecimal ones after "$", "x", "X", "0x" or "0X"; it must fit in 32 bits
// (hexadecimal up to $FFFFFFFF, taken as two's complement) and nothing may
// follow. False when the text is no such integer.
bool TryTextToInt(std::u16string_view text, std::int32_t& value);

// A Boolean: a number (optional blanks, sign, digits, a fraction after the
// decimal separator, an exponent, optional blanks) is true when not zero;
// otherwise "True" or "False" in any letter case. False when neither.
bool TryTextToBool(std::u16string_view text, char16_t decimalSeparator, bool& value);
