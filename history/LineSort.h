#pragma once
// The history's sort: every line in code-unit order, as a pure function of the
// whole text. The result is what clearing the history and appending the
// sorted lines gives (every line followed by CR LF); empty lines sort first.
#include <string>
#include <string_view>

// Ordinal comparison of unsigned 16-bit code units: the difference of the first
// differing units, else the difference of the lengths (clamped to int). The
// sort orders lines exactly so.
int AscCompare(std::u16string_view a, std::u16string_view b);
int DescCompare(std::u16string_view a, std::u16string_view b);

// Throws std::length_error for a text of UINT32_MAX code units or more.
std::u16string SortLinesAscending(std::u16string_view text);
std::u16string SortLinesDescending(std::u16string_view text);
// Ascending by the units as `fold` (a table of all 65536 code units) maps
// them; lines folded alike in code-unit order.
std::u16string SortLinesFolded(std::u16string_view text, std::u16string_view fold);
