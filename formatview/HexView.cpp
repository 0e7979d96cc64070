#include "formatview/HexView.h"

#include <algorithm>

namespace {
constexpr char16_t kDigits[] = u"0123456789ABCDEF";
// Between the offset and the hex part, and between the hex and the characters.
constexpr std::size_t kGap = 2;

// Highest digit first; digits of the value beyond the width asked for are dropped.
void PutHex(std::u16string& out, std::uint64_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

char16_t Shown(std::uint8_t b) { return b >= 0x20 && b < 0x7F ? static_cast<char16_t>(b) : u'.'; }
}  // namespace

// Adding the remainder test, rather than rounding the size up first, cannot overflow near the
// largest size.
std::size_t HexRowCount(std::size_t size) { return size / kHexRowBytes + (size % kHexRowBytes != 0); }

int HexOffsetDigits(std::size_t size) { return static_cast<std::uint64_t>(size) >> 32 != 0 ? 16 : 8; }

// Each byte takes "XX ", with one more space after the eighth.
std::size_t HexColumnOf(int digits, std::size_t i) {
    // With 8 offset digits, byte 0 is at column 10 and byte 8 at 8 + 2 + 24 + 1 = 35.
    return static_cast<std::size_t>(digits) + kGap + 3 * i + (i >= kHexRowBytes / 2 ? 1 : 0);
}

std::size_t CharColumnOf(int digits, std::size_t i) {
    return HexColumnOf(digits, kHexRowBytes - 1) + 2 + kGap + i;
}

// Spaces between columns belong to no byte. The row's length is not known here, so the index may
// lie past the end of a short last row.
std::optional<std::size_t> ByteAtColumn(int digits, std::size_t column) {
    for (std::size_t i = 0; i < kHexRowBytes; ++i) {
        std::size_t hex = HexColumnOf(digits, i);
        if (column >= hex && column < hex + 2) return i;
        if (column == CharColumnOf(digits, i)) return i;
    }
    return std::nullopt;
}

std::u16string HexRow(Bytes data, std::size_t row) {
    if (row >= HexRowCount(data.size())) return {};
    const int digits = HexOffsetDigits(data.size());
    const std::size_t start = row * kHexRowBytes;
    const std::size_t count = std::min(kHexRowBytes, data.size() - start);
    // Starting from spaces keeps the characters of a short last row aligned with the rows above.
    std::u16string out(CharColumnOf(digits, 0) + count, u' ');
    std::u16string offset;
    PutHex(offset, start, digits);
    out.replace(0, offset.size(), offset);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = data[start + i];
        out[HexColumnOf(digits, i)] = kDigits[b >> 4];
        out[HexColumnOf(digits, i) + 1] = kDigits[b & 0xF];
        out[CharColumnOf(digits, i)] = Shown(b);
    }
    return out;
}

std::u16string HexText(Bytes data, std::size_t begin, std::size_t end) {
    end = std::min(end, data.size());
    std::u16string out;
    if (begin >= end) return out;
    out.reserve((end - begin) * 3 + (end - begin) / kHexRowBytes);
    for (std::size_t i = begin; i < end; ++i) {
        // Line breaks count from the start of the selection, not from the rows on screen.
        if (i != begin) out += (i - begin) % kHexRowBytes == 0 ? u"\r\n" : u" ";
        PutHex(out, data[i], 2);
    }
    return out;
}

HexSelection MoveCaret(HexSelection s, HexKey key, bool shift, std::size_t size, std::size_t pageRows) {
    const std::size_t page = std::max<std::size_t>(pageRows, 1);
    // A step of rows that would pass either end stops there, without wrapping.
    auto back = [&](std::size_t rows) {
        return rows > s.caret / kHexRowBytes ? 0 : s.caret - rows * kHexRowBytes;
    };
    auto forward = [&](std::size_t rows) {
        return rows > (size - s.caret) / kHexRowBytes ? size : s.caret + rows * kHexRowBytes;
    };
    // Must come before the moves: forward subtracts the caret from the size, which would wrap if
    // the caret were past the end. The caret may equal the size, just after the last byte.
    s.caret = std::min(s.caret, size);
    switch (key) {
        case HexKey::Left: s.caret = s.caret > 0 ? s.caret - 1 : 0; break;
        case HexKey::Right: s.caret = s.caret < size ? s.caret + 1 : size; break;
        case HexKey::Up: s.caret = back(1); break;
        case HexKey::Down: s.caret = forward(1); break;
        case HexKey::PageUp: s.caret = back(page); break;
        case HexKey::PageDown: s.caret = forward(page); break;
        case HexKey::CtrlHome: s.caret = 0; break;
        case HexKey::CtrlEnd: s.caret = size; break;
    }
    // Without shift the selection collapses to the caret; with it the anchor stays and the
    // selection stretches.
    if (!shift) s.anchor = s.caret;
    s.anchor = std::min(s.anchor, size);
    return s;
}

std::size_t ScrollToShow(std::size_t topRow, std::size_t visibleRows, std::size_t row) {
    const std::size_t rows = std::max<std::size_t>(visibleRows, 1);
    if (row < topRow) return row;
    // Scrolls just far enough to make the row the last visible one: top 10, five rows, row 15
    // gives 11.
    if (row - topRow >= rows) return row - rows + 1;
    return topRow;
}
