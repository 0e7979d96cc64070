#pragma once
// Small text helpers for UTF-16 strings; portable (char16_t, not wchar_t).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
// Always valid UTF-8: a surrogate half without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// True when every byte belongs to a well-formed UTF-8 sequence: no stray
// continuation, overlong form, surrogate or code above U+10FFFF.
bool IsValidUtf8(std::string_view utf8);

// The path with its extension replaced: the extension starts at the last "."
// after the last "\" and ":"; a path without one gets ext appended.
std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext);

// Replaces each "%s" of the pattern by the next argument, in order.
std::u16string FormatText(std::u16string_view pattern,
                          std::initializer_list<std::u16string_view> args);

std::u16string IntToStr(std::int64_t value);

// The system text for an error code, with trailing blanks (code up to 32) and
// trailing full stops removed, as it is embedded in our own messages.
std::u16string TrimErrorText(std::u16string_view text);

// The text the default error report shows: the message, plus "." when its last
// character's code is above that of ".".
std::u16string ErrorReportText(std::u16string_view message);

inline constexpr std::u16string_view kCrLf = u"\r\n";
