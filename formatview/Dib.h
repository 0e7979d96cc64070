#pragma once
// The header of a packed DIB (CF_DIB, CF_DIBV5): BITMAPCOREHEADER,
// BITMAPINFOHEADER and its longer versions, then bit masks, colour table and
// pixels. Every size is checked against the copy in 64-bit arithmetic that
// cannot wrap, before anything is drawn or saved.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formatview/Bytes.h"

inline constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiJpeg = 4, kBiPng = 5,
                               kBiAlphaBitfields = 6;
inline constexpr std::size_t kBmpFileHeaderSize = 14;

struct DibInfo {
    std::uint32_t headerSize = 0;
    std::u16string_view version;  // the header's structure name; empty when unknown
    std::int64_t width = 0;
    std::int64_t height = 0;      // negative: the rows run from the top down
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t sizeImage = 0;
    std::uint32_t clrUsed = 0;
    std::uint64_t colours = 0;           // entries in the colour table
    std::uint64_t colourTableBytes = 0;
    int maskCount = 0;                   // 3 or 4 when the pixels are read through masks
    std::array<std::uint32_t, 4> masks{};
    std::uint64_t bitsOffset = 0;        // where the pixels start in the block
    std::uint64_t bitsSize = 0;          // the bytes the pixels take
    // The header, masks and colour table lie inside the block: the offset of
    // the pixels is known, so a file header can be put before it.
    bool structureOk = false;
    // And the pixels are all there and the values make a picture.
    bool drawable = false;
    std::vector<std::u16string> problems;
};

inline constexpr std::u16string_view kDibNoSize = u"ヘッダーの大きさ（先頭 4 バイト）がありません（データは %s バイト）";
inline constexpr std::u16string_view kDibUnknownHeader = u"ヘッダーの大きさ %s バイトはどの版のものでもありません";
inline constexpr std::u16string_view kDibHeaderPastData = u"ヘッダー（%s バイト）がデータ（%s バイト）に収まりません";
inline constexpr std::u16string_view kDibBadWidth = u"幅 %s は正の数ではありません";
inline constexpr std::u16string_view kDibZeroHeight = u"高さが 0 です";
inline constexpr std::u16string_view kDibBadPlanes = u"面の数（biPlanes）が %s です（1 のはずです）";
inline constexpr std::u16string_view kDibUnknownCompression = u"圧縮 %s は知られた方式ではありません";
inline constexpr std::u16string_view kDibBadBitCount = u"ビット数 %s は圧縮 %s では使えません";
inline constexpr std::u16string_view kDibTopDownCompressed = u"上から下の向き（負の高さ）は圧縮 %s では使えません";
inline constexpr std::u16string_view kDibMasksPastData =
    u"マスク（オフセット %s から %s バイト）がデータ（%s バイト）の外に出ます";
inline constexpr std::u16string_view kDibMasksOverlap = u"色のマスクが重なっています";
inline constexpr std::u16string_view kDibTooManyColours = u"色数（biClrUsed）%s はビット数 %s で使える %s を超えます";
inline constexpr std::u16string_view kDibTablePastData =
    u"色テーブル（%s 色、オフセット %s から %s バイト）がデータ（%s バイト）の外に出ます";
inline constexpr std::u16string_view kDibNoSizeImage = u"圧縮 %s なのに biSizeImage が 0 です";
inline constexpr std::u16string_view kDibSizeImageSmall = u"biSizeImage %s は画素データに要る %s バイトより小さい値です";
inline constexpr std::u16string_view kDibPixelsShort =
    u"画素データが足りません: オフセット %s から %s バイト要りますが、%s バイトしかありません";
inline constexpr std::u16string_view kDibProfilePastData =
    u"色プロファイル（オフセット %s から %s バイト）がデータ（%s バイト）の外に出ます";
inline constexpr std::u16string_view kDibUnknown = u"不明（%s）";

inline constexpr std::u16string_view kDibVersionLine = u"ヘッダー: %s（%s バイト）";
inline constexpr std::u16string_view kDibSizeLine = u"幅 × 高さ: %s × %s（%s）";
inline constexpr std::u16string_view kDibTopDown = u"上から下";
inline constexpr std::u16string_view kDibBottomUp = u"下から上";
inline constexpr std::u16string_view kDibBitCountLine = u"ビット数: %s";
inline constexpr std::u16string_view kDibCompressionLine = u"圧縮: %s";
inline constexpr std::u16string_view kDibTableLine = u"色テーブル: %s 色（%s バイト）";
inline constexpr std::u16string_view kDibMasksLine = u"マスク: 赤 %s、緑 %s、青 %s";
inline constexpr std::u16string_view kDibAlphaMask = u"、アルファ %s";
inline constexpr std::u16string_view kDibSizeImageLine = u"biSizeImage: %s";
inline constexpr std::u16string_view kDibPixelsLine = u"画素データ: オフセット %s から %s バイト";

DibInfo ReadDib(Bytes data);

// BI_RGB ... BI_ALPHABITFIELDS; other numbers as kDibUnknown.
std::u16string CompressionName(std::uint32_t compression);

// The lines the picture view shows: what the header says, then its problems.
std::vector<std::u16string> DibLines(const DibInfo& info);

// The BITMAPFILEHEADER that makes the block a .bmp file; nothing when the
// pixels' offset is not known or the file would pass 4 GB.
std::optional<std::array<std::uint8_t, kBmpFileHeaderSize>> BmpFileHeader(const DibInfo& info,
                                                                           std::uint64_t blockSize);
