#pragma once
// The "HTML Format" block: a header of Name:value lines whose offsets (bytes
// from the block's start) bound the whole HTML and the copied fragment. Every
// offset is checked against the block and against the others before any part
// is taken out.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formatview/Bytes.h"
#include "formatview/TextReadings.h"

enum class HtmlField { Version, StartHTML, EndHTML, StartFragment, EndFragment, StartSelection, EndSelection, SourceURL };
inline constexpr std::size_t kHtmlFieldCount = 8;
inline constexpr std::array<std::u16string_view, kHtmlFieldCount> kHtmlFieldNames = {
    u"Version", u"StartHTML", u"EndHTML", u"StartFragment", u"EndFragment", u"StartSelection", u"EndSelection",
    u"SourceURL"};
// The header lies in the block's first bytes; a longer one is not a header.
inline constexpr std::size_t kHtmlHeaderLimit = 64 * 1024;

struct HtmlHeaderField {
    bool present = false;
    std::u16string value;               // as written (shortened when long)
    std::optional<std::uint64_t> offset;  // an offset that passed every check
    std::u16string problem;             // empty when none
    bool noContext = false;             // StartHTML or EndHTML given as -1
};

struct HtmlFormatInfo {
    std::array<HtmlHeaderField, kHtmlFieldCount> fields;
    std::uint64_t headerEnd = 0;  // where the header lines stop
    const HtmlHeaderField& operator[](HtmlField f) const { return fields[static_cast<std::size_t>(f)]; }
    HtmlHeaderField& operator[](HtmlField f) { return fields[static_cast<std::size_t>(f)]; }
};

inline constexpr std::u16string_view kHtmlReading = u"HTML Format（ヘッダー、断片と HTML 全体は UTF-8）";
inline constexpr std::u16string_view kHtmlMissing = u"ありません";
inline constexpr std::u16string_view kHtmlNoneLine = u"（なし）";
inline constexpr std::u16string_view kHtmlNoContext = u"%s（文脈なし）";
inline constexpr std::u16string_view kHtmlNotNumber = u"数値ではありません";
inline constexpr std::u16string_view kHtmlNegative = u"負の値です";
inline constexpr std::u16string_view kHtmlHuge = u"大きすぎる値です";
inline constexpr std::u16string_view kHtmlOutside = u"データ（%s バイト）の外を指しています";
inline constexpr std::u16string_view kHtmlInHeader = u"ヘッダー（%s バイト）の中を指しています";
inline constexpr std::u16string_view kHtmlBefore = u"%s（%s）より前を指しています";
inline constexpr std::u16string_view kHtmlAfter = u"%s（%s）より後を指しています";
inline constexpr std::u16string_view kHtmlTwice = u"2 回目の %s（オフセット %s）は読みません";
inline constexpr std::u16string_view kHtmlFieldLine = u"%s: %s";
inline constexpr std::u16string_view kHtmlFieldProblemLine = u"%s: %s　※%s";
inline constexpr std::u16string_view kHtmlFragmentCaption = u"――― 断片（StartFragment から EndFragment まで）―――";
inline constexpr std::u16string_view kHtmlWholeCaption = u"――― HTML 全体（StartHTML から EndHTML まで）―――";
inline constexpr std::u16string_view kHtmlNoFragment = u"StartFragment と EndFragment が正しくないため断片を取り出せません";
inline constexpr std::u16string_view kHtmlNoWhole = u"StartHTML と EndHTML が正しくないため HTML 全体を取り出せません";
inline constexpr std::u16string_view kHtmlFragmentNote = u"断片: %s";
inline constexpr std::u16string_view kHtmlWholeNote = u"HTML 全体: %s";
inline constexpr std::u16string_view kHtmlWholeNoContext = u"StartHTML と EndHTML が -1 です: 断片だけが書かれています";

HtmlFormatInfo ReadHtmlHeader(Bytes data, std::vector<std::u16string>* notes = nullptr);

// The text view: the header fields one a line, each offset's problem beside
// it, then the fragment and the whole HTML.
TextView ReadHtmlFormat(Bytes data);
