#pragma once
// The history read as a table, one row per line, and its transpose. Cells are
// separated by commas, by runs of blanks (U+0001..U+0020) or both, and may be
// double-quoted with "" standing for one quote inside.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::u16string> SplitFields(std::u16string_view line);

// The longest result, in UTF-16 units (128 MB): a few short lines can ask for
// rows x columns of tabs, far more than an edit control can show or a 32-bit
// process can hold twice.
inline constexpr size_t kTransposeLimit = 64 * 1024 * 1024;
inline constexpr std::u16string_view kTransposeTooLargeMessage =
    u"行列交換の結果が %s 文字を超えるため実行できません";

// Line j of the result holds cell j of every row in row order, joined by tabs,
// each line followed by CR LF; no cells at all give the empty text. A result
// longer than kTransposeLimit units throws Exception(kTransposeTooLargeMessage)
// before anything is allocated for it.
std::u16string TransposeTable(std::u16string_view text);
