#pragma once
// More line tools over the history's whole text, beside LineOps.h and
// LineSort.h. How each result goes back into the memo:
// - as new text (every line followed by CR LF, no lines giving the empty
//   text): DeleteAllDuplicateLines, JoinLinesWith, SortLinesIgnoringCase,
//   SortLinesNatural, ReverseLines;
// - through the memo's whole-text replace, like MapCase (line breaks and the
//   last line's break as they were): MapWidthAndKana, DeleteInvisibleCharacters.
// The forms taking std::u16string&& rebuild the memo's fresh text in its own
// buffer where they can. Texts of UINT32_MAX code units or more throw
// std::length_error where lines are indexed.
#include <string>
#include <string_view>

#include "platform/SystemText.h"

// Every line that equals an earlier one goes; the first of each stays where it was.
std::u16string DeleteAllDuplicateLines(std::u16string&& text);

// All lines as one, `separator` ("", " ", "\t" or ",") between each two;
// empty lines take their place too. Rebuilt in place, so a separator longer
// than a line break (two units) throws std::invalid_argument.
std::u16string JoinLinesWith(std::u16string&& text, std::u16string_view separator);

// Ascending, comparing the lines as the system's lower case maps each code unit
// (so Ａ and ａ, A and a are alike); lines alike so are in code-unit order.
// Surrogates compare as they are.
std::u16string SortLinesIgnoringCase(std::u16string_view text, const ISystemText& system);

// Ascending, with each run of digits (0-9 and ０-９, mixed alike) compared by
// its number, of any length; other units in code-unit order. Lines equal so
// (file01, file1, file１) are in code-unit order.
std::u16string SortLinesNatural(std::u16string_view text);

std::u16string ReverseLines(std::u16string&& text);

// Through ISystemText::MapWidthAndKana; throws its Exception, text unchanged.
std::u16string MapWidthAndKana(std::u16string&& text, WidthKanaMapping how, const ISystemText& system);

// Removes U+200B zero width space, U+200C zero width non-joiner, U+200D zero
// width joiner, U+2060 word joiner, U+FEFF byte order mark (zero width no-break
// space) and U+00AD soft hyphen; nothing else.
std::u16string DeleteInvisibleCharacters(std::u16string&& text);
