/*
 * Gives expected results for four text mappings as one shared table: full to half width, half to
 * full width, hiragana to katakana and katakana to hiragana. Each row pairs an input with the
 * exact UTF-16 text one mapping must return. Rows whose two texts are equal pin down what a
 * mapping must leave alone, such as the backslash and kanji. The table is an inline constant, so
 * several test sources can include it and still share one definition.
 */
#pragma once
// The width and kana mappings as a Japanese Windows gives them: the native
// tables are checked against these, and so is the real LCMapStringEx.
#include <string>

#include "platform/SystemText.h"

struct WidthKanaCase {
    const char* name;
    // Decides the direction: the same characters may change under one mapping and stay under
    // another.
    WidthKanaMapping how;
    // The lengths may differ: the 20 voiced katakana become 40 units, since each half-width sound
    // mark is a unit of its own.
    std::u16string before, after;
};

// The width rows are not inverses of each other. A full-width ヸ becomes ヰ and a half-width mark,
// as ヰ has no half-width form, and ’ goes to ' while ' goes to ＇. Some literals are split after a
// \x escape, because the escape takes every hex digit that follows: an A directly behind \xD800
// would be read as part of the number.
inline const WidthKanaCase kWidthKanaCases[] = {
    {"letters and digits to half", WidthKanaMapping::FullToHalfWidth, u"ＡＢＣｘｙｚ０１９", u"ABCxyz019"},
    {"symbols to half", WidthKanaMapping::FullToHalfWidth, u"！＃＄％＆（）＊＋，－．／：；＜＝＞？＠［］＾＿｛｜｝",
     u"!#$%&()*+,-./:;<=>?@[]^_{|}"},
    {"ideographic space to half", WidthKanaMapping::FullToHalfWidth, u"Ａ\u3000Ｂ", u"A B"},
    {"voiced katakana to half", WidthKanaMapping::FullToHalfWidth, u"ガギグゲゴザジズゼゾダヂヅデドバビブベボ",
     u"ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞ"},
    {"semi-voiced katakana and vu to half", WidthKanaMapping::FullToHalfWidth, u"パピプペポヴ", u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟｳﾞ"},
    {"plain katakana and marks to half", WidthKanaMapping::FullToHalfWidth, u"アァイウエオカツッヲンー。「」、・",
     u"ｱｧｲｳｴｵｶﾂｯｦﾝｰ｡｢｣､･"},
    {"sound marks to half", WidthKanaMapping::FullToHalfWidth, u"ア\u3099\u309A゛゜", u"ｱﾞﾟﾞﾟ"},
    {"signs with a narrow form to half", WidthKanaMapping::FullToHalfWidth, u"￠￡￢￣￤￥￦｟｠’”",
     u"\u00A2\u00A3\u00AC\u00AF\u00A6\u00A5\u20A9\u2985\u2986'\""},
    {"the backslash stays to half", WidthKanaMapping::FullToHalfWidth, u"＼", u"＼"},
    {"wa and wo voiced to half", WidthKanaMapping::FullToHalfWidth, u"ヷヺヸヹ", u"ﾜﾞｦﾞヰﾞヱﾞ"},
    {"hiragana and kanji stay full", WidthKanaMapping::FullToHalfWidth, u"ひらがな漢字", u"ひらがな漢字"},
    {"line breaks untouched to half", WidthKanaMapping::FullToHalfWidth, u"Ａ\r\nＢ\rＣ\nＤ\r\n", u"A\r\nB\rC\nD\r\n"},
    {"lone surrogates untouched to half", WidthKanaMapping::FullToHalfWidth, u"\xD800Ａ\xDC00\U00010428Ｂ",
     u"\xD800" u"A\xDC00\U00010428" u"B"},
    {"letters and digits to full", WidthKanaMapping::HalfToFullWidth, u"ABCxyz019", u"ＡＢＣｘｙｚ０１９"},
    {"symbols to full", WidthKanaMapping::HalfToFullWidth, u"!#$%&()*+,-./:;<=>?@[]^_{|}",
     u"！＃＄％＆（）＊＋，－．／：；＜＝＞？＠［］＾＿｛｜｝"},
    {"space to full", WidthKanaMapping::HalfToFullWidth, u"A B", u"Ａ\u3000Ｂ"},
    {"katakana with sound marks to full", WidthKanaMapping::HalfToFullWidth, u"ｶﾞｷﾞﾊﾟﾎﾟｳﾞﾄﾞ", u"ガギパポヴド"},
    {"plain katakana to full", WidthKanaMapping::HalfToFullWidth, u"ｱｧｲｳｴｵｶﾂｯｦﾝｰ｡｢｣､･",
     u"アァイウエオカツッヲンー。「」、・"},
    // As the combining marks, so that ｱﾞ still shows as it did.
    {"a mark that fits no kana stays a mark", WidthKanaMapping::HalfToFullWidth, u"ｱﾞｶﾟﾞ", u"ア\u3099カ\u309A\u3099"},
    {"signs with a wide form to full", WidthKanaMapping::HalfToFullWidth, u"\u00A2\u00A3\u00AC\u00AF\u00A6\u00A5\u20A9\u2985\u2986'\"`~",
     u"￠￡￢￣￤￥￦｟｠＇＂｀～"},
    {"the backslash stays to full", WidthKanaMapping::HalfToFullWidth, u"\\", u"\\"},
    {"wa and wo voiced to full", WidthKanaMapping::HalfToFullWidth, u"ﾜﾞｦﾞ", u"ヷヺ"},
    {"spacing marks to combining", WidthKanaMapping::HalfToFullWidth, u"カ゛ハ゜", u"カ\u3099ハ\u309A"},
    {"line breaks untouched to full", WidthKanaMapping::HalfToFullWidth, u"a\r\nb\rc\nd", u"ａ\r\nｂ\rｃ\nｄ"},
    {"lone surrogates untouched to full", WidthKanaMapping::HalfToFullWidth, u"\xDC00" u"a\xD800", u"\xDC00ａ\xD800"},
    {"hiragana to katakana", WidthKanaMapping::HiraganaToKatakana, u"ひらがなゔぁゖゝゞ", u"ヒラガナヴァヶヽヾ"},
    {"only hiragana to katakana", WidthKanaMapping::HiraganaToKatakana, u"カナ漢字abcｶ", u"カナ漢字abcｶ"},
    {"katakana to hiragana", WidthKanaMapping::KatakanaToHiragana, u"カタカナヴァヵヶヽヾ", u"かたかなゔぁゕゖゝゞ"},
    {"only katakana to hiragana", WidthKanaMapping::KatakanaToHiragana, u"ひら漢字abc", u"ひら漢字abc"},
    {"kana lines untouched", WidthKanaMapping::KatakanaToHiragana, u"ア\r\nイ\rウ\n\xD800", u"あ\r\nい\rう\n\xD800"},
};
