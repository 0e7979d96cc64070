#pragma once
// The text view's readings of a block: each names how it read the bytes, says
// in a line what is odd or wrong in them and where, and gives the text. A text
// longer than kTextViewLimit units is shown in part (the hex view has all).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formatview/Bytes.h"
#include "platform/SystemText.h"

struct TextView {
    std::u16string reading;
    std::vector<std::u16string> notes;
    std::u16string text;
};

inline constexpr std::size_t kTextViewLimit = 1024 * 1024;

inline constexpr std::u16string_view kReadingCaption = u"読み方: %s";
inline constexpr std::u16string_view kReadingUtf16 = u"UTF-16LE";
inline constexpr std::u16string_view kReadingUtf16Bom = u"UTF-16LE（BOM 付き）";
inline constexpr std::u16string_view kReadingUtf8 = u"UTF-8";
inline constexpr std::u16string_view kReadingUtf8Bom = u"UTF-8（BOM 付き）";
inline constexpr std::u16string_view kReadingAscii = u"ASCII";
inline constexpr std::u16string_view kReadingCodePage = u"コードページ %s（%s）";
inline constexpr std::u16string_view kCodePageOfLocaleAnsi = u"CF_LOCALE %s の ANSI コードページ";
inline constexpr std::u16string_view kCodePageOfLocaleOem = u"CF_LOCALE %s の OEM コードページ";
inline constexpr std::u16string_view kCodePageOfSystemAnsi = u"システムの ANSI コードページ";
inline constexpr std::u16string_view kCodePageOfSystemOem = u"システムの OEM コードページ";
inline constexpr std::u16string_view kReadingLocale = u"ロケール番号（LCID）";
inline constexpr std::u16string_view kReadingUrl = u"アドレス（%s）";

inline constexpr std::u16string_view kEmptyNote = u"データは 0 バイトです";
inline constexpr std::u16string_view kAfterNulNote = u"終端の NUL（オフセット %s）の後にまだ %s バイトあります";
inline constexpr std::u16string_view kNoNulNote = u"終端の NUL がありません（%s バイトを最後まで読みました）";
inline constexpr std::u16string_view kOddLengthNote =
    u"長さ %s バイトは UTF-16 には奇数です: 最後の 1 バイト（オフセット %s）は読みません";
inline constexpr std::u16string_view kLoneSurrogateNote = u"対になっていないサロゲートがオフセット %s にあります";
inline constexpr std::u16string_view kInvalidUtf8Note =
    u"UTF-8 として正しくないバイトがオフセット %s にあります（U+FFFD で表示します）";
inline constexpr std::u16string_view kControlNote =
    u"制御文字がオフセット %s にあります（␁ のような記号で表示します）";
inline constexpr std::u16string_view kNoCodePageNote = u"コードページ %s はこのシステムでは変換できません";
inline constexpr std::u16string_view kLocaleShortNote = u"CF_LOCALE は 4 バイトのはずですが %s バイトしかありません";
inline constexpr std::u16string_view kLocaleLongNote =
    u"CF_LOCALE は 4 バイトのはずですが %s バイトあります: 先頭の 4 バイトを読みました";
inline constexpr std::u16string_view kLocaleNameUnknown = u"（名前は不明）";
inline constexpr std::u16string_view kLocaleCodePagesLine = u"ANSI コードページ %s、OEM コードページ %s";
inline constexpr std::u16string_view kTextCutNote = u"……（表示は先頭 %s 文字までです。全体は「16進」で見られます）";

// The code page a CF_TEXT (or, with oem, a CF_OEMTEXT) is read with: the
// clipboard's CF_LOCALE's when it has one, else the system's; and whence.
struct TextCodePage {
    unsigned codePage = 0;
    std::u16string source;
};
TextCodePage CodePageForText(std::optional<std::uint32_t> locale, bool oem, const ISystemText& system);

// UTF-16LE up to the first NUL unit (CF_UNICODETEXT).
TextView ReadUnicodeText(Bytes data, std::u16string_view reading = kReadingUtf16);
// Bytes in a code page up to the first NUL byte (CF_TEXT, CF_OEMTEXT).
TextView ReadCodePageText(Bytes data, const TextCodePage& page, const ISystemText& system);
TextView ReadCodePageText(Bytes data, const TextCodePage& page, const ISystemText& system,
                          std::u16string_view reading);

// CF_LOCALE: the number in its first 4 bytes; nothing when it has fewer.
std::optional<std::uint32_t> LocaleOfBlock(Bytes data);
TextView ReadLocale(Bytes data, const ISystemText& system);

// UTF-8 bytes (an HTML part); offset is where they start in the block, for the
// note on the first invalid byte.
TextView ReadUtf8(Bytes data, std::uint64_t offset, std::u16string_view reading);

// Any other format: its text when the bytes are valid UTF-8 (with or without
// a byte-order mark; stray control characters shown as symbols), else UTF-16LE
// with a mark, with mostly zero high bytes or where UTF-8 cannot read them;
// trailing NULs allowed.
std::optional<TextView> DetectText(Bytes data);

// Keeps the first kTextViewLimit units, a surrogate pair whole, with a note.
void CutToLimit(TextView& view);
