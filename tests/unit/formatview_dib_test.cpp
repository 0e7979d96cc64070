// DIB headers of every version against the data they come with: each size is
// checked in arithmetic that cannot wrap, and the .bmp file header follows
// from the checked layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "FormatBlock.h"
#include "formatview/Dib.h"
#include "platform/Text.h"

namespace {
// The defaults describe a valid 2 x 2 image: 6 bytes a row, padded to 8, so 16 bytes of pixels.
// Tests give only the leading fields up to the one they change, so the order of the members
// matters: {40, -5} alters the width and keeps the rest.
struct Header {
    std::uint32_t size = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = kBiRgb;
    std::uint32_t sizeImage = 0;
    std::uint32_t clrUsed = 0;
    std::array<std::uint32_t, 4> masks{};  // inside a V4 or V5 header
};

// The header, then `extra` bytes (masks, colour table and pixels).
std::vector<std::uint8_t> Dib(const Header& h, std::size_t extra) {
    // Sizes other than 12 write 40 bytes of fields first, then zeros up to h.size. A size below 40
    // other than 12 would make that subtraction wrap to a huge count, so such a header has to be
    // built by cutting a longer one.
    Block b;
    b.U32(h.size);
    if (h.size == 12) {
        b.U16(static_cast<std::uint16_t>(h.width)).U16(static_cast<std::uint16_t>(h.height)).U16(h.planes).U16(h.bits);
    } else {
        b.U32(static_cast<std::uint32_t>(h.width)).U32(static_cast<std::uint32_t>(h.height)).U16(h.planes).U16(h.bits);
        b.U32(h.compression).U32(h.sizeImage).U32(2835).U32(2835).U32(h.clrUsed).U32(0);
        // Four masks after the 40 common bytes need a header of at least 56. For a 40-byte header
        // h.masks is ignored: its masks are part of the extra bytes, zero until a test patches
        // them.
        if (h.size >= 56)
            for (auto m : h.masks) b.U32(m);
        b.Zeros(h.size - b.bytes.size());
    }
    b.Zeros(extra);
    return b.bytes;
}

TEST(FormatViewDib, WellFormedHeadersOfEachVersion) {
    struct Case {
        const char* what;
        Header header;
        std::size_t extra;
        std::u16string_view version;
        // The offset counts from the start of the block and covers header, masks behind it and
        // colour table. The size is the padded row times the height without its sign, or
        // biSizeImage for the RLE and PNG rows.
        std::uint64_t colours, bitsOffset, bitsSize;
        int maskCount;
    };
    // A 3-pixel 1-bit row takes 4 bytes, and its 2 colours of 4 bytes move the pixels to 40 + 8 =
    // 48. Bit fields behind a 40-byte header add 12 bytes, or 16 with alpha, while a V5 header
    // holds them inside and stays at 124. The core table has 3-byte entries: 12 + 256 * 3 = 780.
    const Case cases[] = {
        {"24-bit, 2 x 2: rows padded to 4 bytes", {}, 16, u"BITMAPINFOHEADER", 0, 40, 16, 0},
        {"1-bit: a colour table of 2", {40, 3, 1, 1, 1}, 8 + 4, u"BITMAPINFOHEADER", 2, 48, 4, 0},
        {"8-bit with 3 colours used", {40, 4, 1, 1, 8, kBiRgb, 0, 3}, 12 + 4, u"BITMAPINFOHEADER", 3, 52, 4, 0},
        {"16-bit bit fields after the header", {40, 2, 2, 1, 16, kBiBitfields}, 12 + 8, u"BITMAPINFOHEADER", 0, 52, 8, 3},
        {"alpha bit fields after the header", {40, 1, 1, 1, 32, kBiAlphaBitfields}, 16 + 4, u"BITMAPINFOHEADER", 0, 56, 4,
         4},
        {"V5 top-down with masks inside", {124, 2, -3, 1, 32, kBiBitfields, 24, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
         24, u"BITMAPV5HEADER", 0, 124, 24, 3},
        {"V4 24-bit", {108, 1, 1, 1, 24}, 4, u"BITMAPV4HEADER", 0, 108, 4, 0},
        {"core 8-bit: 256 three-byte entries", {12, 4, 2, 1, 8}, 768 + 8, u"BITMAPCOREHEADER", 256, 12 + 768, 8, 0},
        {"PNG inside", {40, 100, 100, 1, 0, kBiPng, 50}, 50, u"BITMAPINFOHEADER", 0, 40, 50, 0},
        {"RLE8 with its size", {40, 10, 10, 1, 8, kBiRle8, 30}, 1024 + 30, u"BITMAPINFOHEADER", 256, 40 + 1024, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = Dib(c.header, c.extra);
        DibInfo info = ReadDib(bytes);
        EXPECT_EQ(info.problems, std::vector<std::u16string>());
        EXPECT_EQ(info.version, c.version);
        EXPECT_TRUE(info.structureOk);
        EXPECT_TRUE(info.drawable);
        EXPECT_EQ(info.colours, c.colours);
        EXPECT_EQ(info.bitsOffset, c.bitsOffset);
        EXPECT_EQ(info.bitsSize, c.bitsSize);
        EXPECT_EQ(info.maskCount, c.maskCount);
        auto file = BmpFileHeader(info, bytes.size());
        ASSERT_TRUE(file);
        Block expected;
        // Both numbers include the 14 bytes of the file header itself. The first case has a block
        // of 56 bytes, so the file size is 70 and the pixels start at 14 + 40 = 54.
        expected.Str("BM").U32(static_cast<std::uint32_t>(14 + bytes.size())).U32(0).U32(
            static_cast<std::uint32_t>(14 + c.bitsOffset));
        EXPECT_EQ(std::vector<std::uint8_t>(file->begin(), file->end()), expected.bytes);
    }
}

TEST(FormatViewDib, MasksAreReadFromWhereTheVersionKeepsThem) {
    Header v5{124, 1, 1, 1, 32, kBiBitfields, 0, 0, {0xFF0000, 0xFF00, 0xFF, 0}};
    DibInfo info = ReadDib(Dib(v5, 4));
    EXPECT_EQ(info.masks[0], 0xFF0000u);
    EXPECT_EQ(info.masks[2], 0xFFu);

    // The 12 extra bytes are the three masks, at 40, 44 and 48, ahead of the 4 bytes of pixels.
    // The values patched in cover bits 11 to 15, 5 to 10 and 0 to 4, all different, so masks read
    // in the wrong order would show.
    auto bytes = Dib({40, 1, 1, 1, 16, kBiBitfields}, 12 + 4);
    Block masks;
    masks.bytes = bytes;
    masks.PutU32(40, 0xF800);
    masks.PutU32(44, 0x07E0);
    masks.PutU32(48, 0x001F);
    DibInfo info16 = ReadDib(masks.bytes);
    EXPECT_EQ(info16.masks[0], 0xF800u);
    EXPECT_EQ(info16.masks[1], 0x07E0u);
    EXPECT_EQ(info16.masks[2], 0x001Fu);
    std::vector<std::u16string> lines = DibLines(info16);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        FormatText(kDibMasksLine, {u"0x0000F800", u"0x000007E0", u"0x0000001F"})),
              lines.end());
}

TEST(FormatViewDib, EachMalformedHeaderSaysWhatAndWhere) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::u16string problem;
        // structureOk means the parts before the pixels could be located, which is what a file
        // header needs; drawable is judged apart. Zero width keeps the structure but cannot be
        // drawn, while overlapping masks are reported and still drawn.
        bool structureOk;
        bool drawable;
    };
    // The size field still says 40 when only 30 bytes are left, and the message gives both
    // numbers.
    std::vector<std::uint8_t> cut = Dib({}, 0);
    cut.resize(30);
    Block shortBlock;
    shortBlock.U16(40).U8(0);
    auto overlap = Dib({40, 1, 1, 1, 32, kBiBitfields}, 12 + 4);
    Block overlapping;
    overlapping.bytes = overlap;
    // 0xFF00 and 0xFFF0 share bits 8 to 15, which is enough to be reported as an overlap.
    overlapping.PutU32(40, 0xFF00);
    overlapping.PutU32(44, 0xFFF0);
    auto profile = Dib({124, 1, 1, 1, 24}, 4);
    Block withProfile;
    withProfile.bytes = profile;
    withProfile.PutU32(56, 0x4D424544);  // embedded
    // The block is 124 + 4 = 128 bytes long, so a profile of 100 bytes starting at 128 begins just
    // where the data ends.
    withProfile.PutU32(112, 128);
    withProfile.PutU32(116, 100);
    // The huge values catch 32-bit arithmetic. A table of 4294967295 * 4 bytes plus the offset 40
    // would wrap to 36 and seem to fit in 44 bytes. INT_MAX pixels of 32 bits make a row of
    // 8589934588 bytes, and times 2147483648 rows that is 18446744065119617024, just inside 64
    // bits; INT_MIN has no positive counterpart in 32 bits, so its sign must be dropped in a wider
    // type.
    const Case cases[] = {
        {"three bytes", shortBlock.bytes, FormatText(kDibNoSize, {u"3"}), false, false},
        {"unknown header size", Dib({41}, 16), FormatText(kDibUnknownHeader, {u"41"}), false, false},
        {"header past the data", cut,
         FormatText(kDibHeaderPastData, {u"40", u"30"}), false, false},
        {"negative width", Dib({40, -5}, 64), FormatText(kDibBadWidth, {u"-5"}), true, false},
        {"zero width", Dib({40, 0}, 64), FormatText(kDibBadWidth, {u"0"}), true, false},
        {"zero height", Dib({40, 2, 0}, 64), std::u16string(kDibZeroHeight), true, false},
        {"zero planes", Dib({40, 2, 2, 0}, 16), FormatText(kDibBadPlanes, {u"0"}), true, false},
        {"unknown compression", Dib({40, 2, 2, 1, 24, 9}, 16), FormatText(kDibUnknownCompression, {u"9"}), true, false},
        {"7 bits", Dib({40, 2, 2, 1, 7}, 512 + 16), FormatText(kDibBadBitCount, {u"7", u"BI_RGB"}), true, false},
        {"RLE8 at 4 bits", Dib({40, 2, 2, 1, 4, kBiRle8, 8}, 64 + 8), FormatText(kDibBadBitCount, {u"4", u"BI_RLE8"}),
         true, false},
        {"top-down RLE", Dib({40, 2, -2, 1, 8, kBiRle8, 8}, 1024 + 8),
         FormatText(kDibTopDownCompressed, {u"BI_RLE8"}), true, false},
        {"masks past the data", Dib({40, 1, 1, 1, 16, kBiBitfields}, 4),
         FormatText(kDibMasksPastData, {u"40", u"12", u"44"}), false, false},
        {"overlapping masks", overlapping.bytes, std::u16string(kDibMasksOverlap), true, true},
        {"more colours than 8 bits hold", Dib({40, 1, 1, 1, 8, kBiRgb, 0, 300}, 1200 + 4),
         FormatText(kDibTooManyColours, {u"300", u"8", u"256"}), true, true},
        {"a colour table of 2^32 entries", Dib({40, 1, 1, 1, 24, kBiRgb, 0, 0xFFFFFFFF}, 4),
         FormatText(kDibTablePastData, {u"4294967295", u"40", u"17179869180", u"44"}), false, false},
        {"colour table past the data", Dib({40, 1, 1, 1, 8}, 100),
         FormatText(kDibTablePastData, {u"256", u"40", u"1024", u"140"}), false, false},
        {"width x height x bits past 32 bits", Dib({40, INT_MAX, INT_MIN, 1, 32}, 16),
         FormatText(kDibPixelsShort, {u"40", u"18446744065119617024", u"16"}), true, false},
        {"pixels cut short", Dib({}, 10), FormatText(kDibPixelsShort, {u"40", u"16", u"10"}), true, false},
        {"biSizeImage too small", Dib({40, 2, 2, 1, 24, kBiRgb, 8}, 16),
         FormatText(kDibSizeImageSmall, {u"8", u"16"}), true, true},
        {"JPEG without a size", Dib({40, 2, 2, 1, 0, kBiJpeg}, 16), FormatText(kDibNoSizeImage, {u"BI_JPEG"}), true,
         false},
        {"PNG larger than the data", Dib({40, 2, 2, 1, 0, kBiPng, 1000}, 16),
         FormatText(kDibPixelsShort, {u"40", u"1000", u"16"}), true, false},
        {"embedded profile past the data", withProfile.bytes, FormatText(kDibProfilePastData, {u"128", u"100", u"128"}),
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DibInfo info = ReadDib(c.bytes);
        // Must stop the test here when nothing was reported, since front() and back() on an empty
        // vector are undefined.
        ASSERT_FALSE(info.problems.empty());
        EXPECT_EQ(info.problems.front(), c.problem);
        EXPECT_EQ(info.structureOk, c.structureOk);
        EXPECT_EQ(info.drawable, c.drawable);
        // A .bmp header is made even for an image that cannot be drawn, as long as its pixel
        // offset is known.
        EXPECT_EQ(BmpFileHeader(info, c.bytes.size()).has_value(), c.structureOk);
        std::vector<std::u16string> lines = DibLines(info);
        EXPECT_EQ(lines.back(), info.problems.back());
    }
}

TEST(FormatViewDib, SummaryLinesForThePictureView) {
    // The negative height appears as 480 with the top-down mark, and the pixels as 640 * 480 * 4 =
    // 1228800 bytes. A biSizeImage of 0 is listed as it is and adds no problem line.
    DibInfo info = ReadDib(Dib({124, 640, -480, 1, 32, kBiBitfields, 0, 0, {0xFF0000, 0xFF00, 0xFF, 0}}, 640 * 480 * 4));
    std::vector<std::u16string> expected{
        FormatText(kDibVersionLine, {u"BITMAPV5HEADER", u"124"}),
        FormatText(kDibSizeLine, {u"640", u"480", kDibTopDown}),
        FormatText(kDibBitCountLine, {u"32"}),
        FormatText(kDibCompressionLine, {u"BI_BITFIELDS"}),
        FormatText(kDibTableLine, {u"0", u"0"}),
        FormatText(kDibMasksLine, {u"0x00FF0000", u"0x0000FF00", u"0x000000FF"}),
        FormatText(kDibSizeImageLine, {u"0"}),
        FormatText(kDibPixelsLine, {u"124", u"1228800"}),
    };
    EXPECT_EQ(DibLines(info), expected);
    EXPECT_EQ(CompressionName(11), FormatText(kDibUnknown, {u"11"}));
}

TEST(FormatViewDib, NoFileHeaderForABlockThatWouldPassFourGigabytes) {
    DibInfo info = ReadDib(Dib({}, 16));
    // The size is passed as a number, so no block of that length has to exist. The file size field
    // has 32 bits: the first call fills it to exactly UINT32_MAX, and one byte more would wrap it
    // to 0.
    ASSERT_TRUE(BmpFileHeader(info, UINT32_MAX - kBmpFileHeaderSize));
    EXPECT_FALSE(BmpFileHeader(info, UINT32_MAX - kBmpFileHeaderSize + 1));
}
}  // namespace
