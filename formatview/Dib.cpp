/*
 * Parses the header of a packed bitmap, works out where its pixels lie, and turns the result into
 * text lines or a file header. ReadDib goes through the block once, moving an offset past header,
 * masks and colour table, and leaves its findings in a DibInfo that the other functions only read.
 * A fault that hides where the pixels start ends the pass at once with structureOk false. A fault
 * in the values is noted and the pass goes on, so one block can report several.
 */
#include "formatview/Dib.h"

#include "platform/Text.h"

namespace {
constexpr std::uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'
constexpr std::uint32_t kProfileLinked = 0x4C494E4B;    // 'LINK'

// The length alone tells the versions apart. The views point at string literals, so DibInfo can
// keep them; an empty one makes ReadDib stop, since it has no field layout to follow.
std::u16string_view VersionOf(std::uint32_t headerSize) {
    switch (headerSize) {
        case 12: return u"BITMAPCOREHEADER";
        case 40: return u"BITMAPINFOHEADER";
        case 52: return u"BITMAPV2INFOHEADER";
        case 56: return u"BITMAPV3INFOHEADER";
        case 108: return u"BITMAPV4HEADER";
        case 124: return u"BITMAPV5HEADER";
        default: return {};
    }
}

// ReadDib asks only about known compressions, so the default is reached just by JPEG and PNG.
bool BitCountFits(std::uint32_t compression, std::uint16_t bits, bool core) {
    switch (compression) {
        case kBiRgb:
            return bits == 1 || bits == 4 || bits == 8 || bits == 24 || (!core && (bits == 16 || bits == 32));
        case kBiRle8: return bits == 8;
        case kBiRle4: return bits == 4;
        case kBiBitfields:
        case kBiAlphaBitfields: return bits == 16 || bits == 32;
        default: return true;  // JPEG and PNG carry their own depth
    }
}

// Low byte first whatever the machine's byte order: 1014 (0x3F6) becomes F6 03 00 00. The caller
// provides room for four bytes.
void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
}  // namespace

std::u16string CompressionName(std::uint32_t compression) {
    switch (compression) {
        case kBiRgb: return u"BI_RGB";
        case kBiRle8: return u"BI_RLE8";
        case kBiRle4: return u"BI_RLE4";
        case kBiBitfields: return u"BI_BITFIELDS";
        case kBiJpeg: return u"BI_JPEG";
        case kBiPng: return u"BI_PNG";
        case kBiAlphaBitfields: return u"BI_ALPHABITFIELDS";
        default: return FormatText(kDibUnknown, {Decimal(compression)});
    }
}

DibInfo ReadDib(Bytes data) {
    DibInfo info;
    const std::uint64_t size = data.size();
    auto problem = [&](std::u16string text) { info.problems.push_back(std::move(text)); };
    auto headerSize = ReadLe32(data, 0);
    if (!headerSize) {
        problem(FormatText(kDibNoSize, {Decimal(size)}));
        return info;
    }
    info.headerSize = *headerSize;
    info.version = VersionOf(info.headerSize);
    if (info.version.empty()) {
        problem(FormatText(kDibUnknownHeader, {Decimal(info.headerSize)}));
        return info;
    }
    if (!Fits(size, 0, info.headerSize)) {
        problem(FormatText(kDibHeaderPastData, {Decimal(info.headerSize), Decimal(size)}));
        return info;
    }
    // Every field read below lies inside the header, which fits.
    const bool core = info.headerSize == 12;
    // The core header holds unsigned 16-bit dimensions, so its height is never negative. Its
    // compression, sizeImage and clrUsed keep their zero defaults, which the steps below take as
    // uncompressed.
    if (core) {
        info.width = *ReadLe16(data, 4);
        info.height = *ReadLe16(data, 6);
        info.planes = *ReadLe16(data, 8);
        info.bitCount = *ReadLe16(data, 10);
    } else {
        // The cast to int32_t restores the sign before widening: a height of 0xFFFFFFF6 becomes
        // -10, not 4294967286.
        info.width = static_cast<std::int32_t>(*ReadLe32(data, 4));
        info.height = static_cast<std::int32_t>(*ReadLe32(data, 8));
        info.planes = *ReadLe16(data, 12);
        info.bitCount = *ReadLe16(data, 14);
        info.compression = *ReadLe32(data, 16);
        info.sizeImage = *ReadLe32(data, 20);
        info.clrUsed = *ReadLe32(data, 32);
    }

    // Value faults clear this flag instead of returning, because the pixels' offset can still be
    // found: a block that cannot be drawn may yet be given a file header.
    bool sane = true;
    auto insane = [&](std::u16string text) {
        problem(std::move(text));
        sane = false;
    };
    const bool known = info.compression <= kBiAlphaBitfields;
    const bool uncompressed =
        info.compression == kBiRgb || info.compression == kBiBitfields || info.compression == kBiAlphaBitfields;
    if (info.width <= 0) insane(FormatText(kDibBadWidth, {IntToStr(info.width)}));
    if (info.height == 0) insane(std::u16string(kDibZeroHeight));
    if (info.planes != 1) insane(FormatText(kDibBadPlanes, {Decimal(info.planes)}));
    if (!known) insane(FormatText(kDibUnknownCompression, {Decimal(info.compression)}));
    else if (!BitCountFits(info.compression, info.bitCount, core))
        insane(FormatText(kDibBadBitCount, {Decimal(info.bitCount), CompressionName(info.compression)}));
    // An unknown compression has been reported already and gets no second message here.
    if (info.height < 0 && known && !uncompressed)
        insane(FormatText(kDibTopDownCompressed, {CompressionName(info.compression)}));

    std::uint64_t at = info.headerSize;
    if (!core && (info.compression == kBiBitfields || info.compression == kBiAlphaBitfields)) {
        info.maskCount = info.compression == kBiAlphaBitfields ? 4 : 3;
        // The longer headers hold the masks themselves; a BITMAPINFOHEADER is
        // followed by them.
        const bool inHeader = info.headerSize >= 40u + 4u * static_cast<unsigned>(info.maskCount);
        std::uint64_t from = inHeader ? 40 : at;
        const std::uint64_t bytes = 4u * static_cast<unsigned>(info.maskCount);
        if (!Fits(size, from, bytes)) {
            problem(FormatText(kDibMasksPastData, {Decimal(from), Decimal(bytes), Decimal(size)}));
            return info;
        }
        for (int i = 0; i < info.maskCount; ++i) info.masks[i] = *ReadLe32(data, from + 4u * i);
        // Masks inside the header are already counted in its length. After a 40-byte header three
        // masks move the offset from 40 to 52; with a 108-byte header they are read at 40 and the
        // offset stays 108.
        if (!inHeader) at += bytes;
        bool overlap = false;
        for (int i = 0; i < info.maskCount; ++i)
            for (int j = i + 1; j < info.maskCount; ++j) overlap |= (info.masks[i] & info.masks[j]) != 0;
        // Only a note: sane is left alone, so overlapping masks do not stop the bitmap from being
        // drawable.
        if (overlap) problem(std::u16string(kDibMasksOverlap));
    }

    if (info.bitCount >= 1 && info.bitCount <= 8) {
        const std::uint64_t most = std::uint64_t{1} << info.bitCount;
        // A zero clrUsed stands for the full table, 256 entries at 8 bits. A value above that is
        // reported but still used as the length, since the pixels' offset follows from it.
        info.colours = core || info.clrUsed == 0 ? most : info.clrUsed;
        if (!core && info.clrUsed > most)
            problem(FormatText(kDibTooManyColours, {Decimal(info.clrUsed), Decimal(info.bitCount), Decimal(most)}));
    } else {
        // Deeper pixels do not index the table, but entries declared by clrUsed still take up
        // bytes before the pixels.
        info.colours = core ? 0 : info.clrUsed;
    }
    info.colourTableBytes = info.colours * (core ? 3u : 4u);
    if (!Fits(size, at, info.colourTableBytes)) {
        problem(FormatText(kDibTablePastData,
                           {Decimal(info.colours), Decimal(at), Decimal(info.colourTableBytes), Decimal(size)}));
        return info;
    }
    at += info.colourTableBytes;
    info.bitsOffset = at;
    // Later faults concern the pixels or the profile, not where the pixels start, so this stays
    // true whatever follows.
    info.structureOk = true;

    if (sane && uncompressed) {
        // Rows of whole 32-bit units. A row of width < 2^31 at <= 32 bits is
        // under 2^33 bytes and there are at most 2^31 rows: the product stays
        // under 2^64, where 32 bits would wrap to a size that seems to fit.
        const std::uint64_t stride = (static_cast<std::uint64_t>(info.width) * info.bitCount + 31) / 32 * 4;
        // The height is held in 64 bits, so even the lowest 32-bit value can be negated. For 3 by
        // -2 pixels at 24 bits, a row's 72 bits round up to 3 units, 12 bytes, and two rows take
        // 24.
        const std::uint64_t rows = static_cast<std::uint64_t>(info.height < 0 ? -info.height : info.height);
        info.bitsSize = stride * rows;
        if (info.sizeImage != 0 && info.sizeImage < info.bitsSize)
            problem(FormatText(kDibSizeImageSmall, {Decimal(info.sizeImage), Decimal(info.bitsSize)}));
    } else if (sane) {
        // Compressed data has no length that follows from the dimensions, so the header's own
        // figure is the only source.
        info.bitsSize = info.sizeImage;
        if (info.sizeImage == 0) insane(FormatText(kDibNoSizeImage, {CompressionName(info.compression)}));
    }
    // Tested again because the branch above may have cleared it. The table check has shown that
    // the offset is within the block, so the subtraction in the message cannot wrap.
    if (sane && !Fits(size, at, info.bitsSize))
        insane(FormatText(kDibPixelsShort, {Decimal(at), Decimal(info.bitsSize), Decimal(size - at)}));

    // The shorter headers have no profile fields. A profile outside the block is noted without
    // making the bitmap undrawable.
    if (info.headerSize >= 124) {
        std::uint32_t csType = *ReadLe32(data, 56);
        std::uint32_t profileAt = *ReadLe32(data, 112), profileSize = *ReadLe32(data, 116);
        if ((csType == kProfileEmbedded || csType == kProfileLinked) && !Fits(size, profileAt, profileSize))
            problem(FormatText(kDibProfilePastData, {Decimal(profileAt), Decimal(profileSize), Decimal(size)}));
    }
    info.drawable = sane;
    return info;
}

std::vector<std::u16string> DibLines(const DibInfo& info) {
    std::vector<std::u16string> lines;
    if (!info.version.empty()) {
        lines.push_back(FormatText(kDibVersionLine, {info.version, Decimal(info.headerSize)}));
        std::int64_t rows = info.height < 0 ? -info.height : info.height;
        lines.push_back(FormatText(kDibSizeLine, {IntToStr(info.width), IntToStr(rows),
                                                  info.height < 0 ? kDibTopDown : kDibBottomUp}));
        lines.push_back(FormatText(kDibBitCountLine, {Decimal(info.bitCount)}));
        lines.push_back(FormatText(kDibCompressionLine, {CompressionName(info.compression)}));
        lines.push_back(FormatText(kDibTableLine, {Decimal(info.colours), Decimal(info.colourTableBytes)}));
        if (info.maskCount > 0) {
            std::u16string masks = FormatText(
                kDibMasksLine, {HexNumber(info.masks[0], 8), HexNumber(info.masks[1], 8), HexNumber(info.masks[2], 8)});
            if (info.maskCount == 4) masks += FormatText(kDibAlphaMask, {HexNumber(info.masks[3], 8)});
            lines.push_back(std::move(masks));
        }
        if (info.headerSize > 12) lines.push_back(FormatText(kDibSizeImageLine, {Decimal(info.sizeImage)}));
        // Without drawable the pixel size may be zero or may pass the end of the block, so it is
        // not listed as a fact.
        if (info.drawable) lines.push_back(FormatText(kDibPixelsLine, {Decimal(info.bitsOffset), Decimal(info.bitsSize)}));
    }
    lines.insert(lines.end(), info.problems.begin(), info.problems.end());
    return lines;
}

std::optional<std::array<std::uint8_t, kBmpFileHeaderSize>> BmpFileHeader(const DibInfo& info,
                                                                           std::uint64_t blockSize) {
    // Comparing against the limit less 14 keeps the sum below within 32 bits. A bitmap that is not
    // drawable still passes.
    if (!info.structureOk || info.bitsOffset > blockSize || blockSize > UINT32_MAX - kBmpFileHeaderSize)
        return std::nullopt;
    std::array<std::uint8_t, kBmpFileHeaderSize> header{'B', 'M'};
    PutLe32(&header[2], static_cast<std::uint32_t>(kBmpFileHeaderSize + blockSize));
    // Offsets in the file count from its own header: pixels at 40 in the block are at 54 in the
    // file. Bytes 6 to 9 stay zero.
    PutLe32(&header[10], static_cast<std::uint32_t>(kBmpFileHeaderSize + info.bitsOffset));
    return header;
}
