#pragma once
// The history read as a table, one row per line, and its transpose. Cells are
// separated by commas, by runs of blanks (U+0001..U+0020) or both, and may be
// double-quoted with "" standing for one quote inside.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::u16string> SplitFields(std::u16string_view line);

// Line j of the result holds cell j of every row in row order, joined by tabs,
// each line followed by CR LF; no cells at all give the empty text.
std::u16string TransposeTable(std::u16string_view text);
