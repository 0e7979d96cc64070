#pragma once
// The history's line operations as pure functions of its whole text. Each
// returns what clearing the history and appending the resulting lines gives
// (every line followed by CR LF, no lines giving the empty text), except
// MapCase, whose result goes through MemoLines::ReplaceText. The sort is in
// LineSort.h. Line-count tests ("at least 1 line", "at least 2 lines") are
// the caller's.
//
// The forms that take a std::u16string&& (a memo's text fresh from GetText)
// rebuild it in its own buffer: no second text-sized allocation, and peak
// memory stays at the text.
#include <string>
#include <string_view>

#include "platform/SystemText.h"

std::u16string DeleteEmptyLines(std::u16string_view text);
std::u16string DeleteEmptyLines(std::u16string&& text);
// Removes U+0000..U+0020 from both ends of each line; blank lines stay, empty.
std::u16string TrimLines(std::u16string_view text);
std::u16string TrimLines(std::u16string&& text);
// Each run of identical adjacent lines shrinks to its first line.
std::u16string DeleteConsecutiveDuplicates(std::u16string_view text);
std::u16string DeleteConsecutiveDuplicates(std::u16string&& text);
// The whole text mapped one code unit at a time; line breaks untouched.
std::u16string MapCase(std::u16string_view text, bool upper, const ISystemText& sys);
std::u16string MapCase(std::u16string&& text, bool upper, const ISystemText& sys);
