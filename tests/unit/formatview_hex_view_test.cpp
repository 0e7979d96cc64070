// The hex view's rows, columns, copied text and caret, without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "formatview/HexView.h"
#include "platform/Text.h"

namespace {
// Checks the pure functions behind the hex view: formatting rows, mapping columns to bytes,
// copying a range as text, moving the caret and scrolling. The same column functions place text in
// a row and find the byte under a column, so the tests hold them against real HexRow output.
// Sample supplies the bytes: 14 of text, then multiples of 0x1F cut to eight bits, so offset 16
// holds 0x3E; a smaller n trims the text.
std::vector<std::uint8_t> Sample(std::size_t n) {
    std::string s = "Hello, World!\n";
    std::vector<std::uint8_t> bytes(s.begin(), s.end());
    for (std::size_t i = 0; bytes.size() < n; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 0x1F));
    bytes.resize(n);
    return bytes;
}

TEST(FormatViewHex, RowsShowOffsetHexAndPrintableAscii) {
    auto bytes = Sample(20);
    bytes[14] = 0x00;
    bytes[15] = 0x7F;
    EXPECT_EQ(HexRow(bytes, 0), u"00000000  48 65 6C 6C 6F 2C 20 57  6F 72 6C 64 21 0A 00 7F  Hello, World!...");
    // The last row is short; its characters stand where the others' do.
    std::u16string last = HexRow(bytes, 1);
    // Offset, gap and four bytes fill 21 columns and the characters start at column 60, so 39
    // blanks stand in for the twelve absent bytes.
    EXPECT_EQ(last, u"00000010  3E 5D 7C 9B" + std::u16string(CharColumnOf(8, 0) - 21, u' ') + u">]|.");
    EXPECT_EQ(last.find(u">]|."), CharColumnOf(8, 0));
    EXPECT_EQ(HexRow(bytes, 0).find(u"Hello"), CharColumnOf(8, 0));
    EXPECT_EQ(HexRow(bytes, 2), u"");
    EXPECT_EQ(HexRow({}, 0), u"");
}

TEST(FormatViewHex, RowCountsForAnySizeWithoutOverflow) {
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    struct Case {
        std::size_t size, rows;
    };
    // Adding 15 before dividing would wrap at the largest size and give 0 rows. The last two cases
    // sit on either side of that rounding: max leaves a remainder of 15, max - 15 divides evenly.
    const Case cases[] = {{0, 0}, {1, 1}, {16, 1}, {17, 2}, {max, max / 16 + 1}, {max - 15, max / 16}};
    for (const auto& c : cases) EXPECT_EQ(HexRowCount(c.size), c.rows) << c.size;
    EXPECT_EQ(HexOffsetDigits(0xFFFFFFFFu), 8);
    // With a 32-bit size_t the value below would be cut to 0, so the check is made only where it
    // fits.
    if constexpr (sizeof(std::size_t) > 4) {
        EXPECT_EQ(HexOffsetDigits(static_cast<std::size_t>(0x100000000ull)), 16);
    }
}

TEST(FormatViewHex, EveryColumnOfARowMapsBackToItsByte) {
    for (int digits : {8, 16}) {
        for (std::size_t i = 0; i < kHexRowBytes; ++i) {
            // Both digits of a byte and its character lead to the same index, so a hit in either
            // part of the row finds the same byte.
            EXPECT_EQ(ByteAtColumn(digits, HexColumnOf(digits, i)), i);
            EXPECT_EQ(ByteAtColumn(digits, HexColumnOf(digits, i) + 1), i);
            EXPECT_EQ(ByteAtColumn(digits, CharColumnOf(digits, i)), i);
        }
        EXPECT_FALSE(ByteAtColumn(digits, 0));
        EXPECT_FALSE(ByteAtColumn(digits, HexColumnOf(digits, 0) + 2));  // the space between
        // With 8 digits byte 8 starts at column 35, and columns 33 and 34 are the gap before it.
        EXPECT_FALSE(ByteAtColumn(digits, HexColumnOf(digits, 8) - 1));  // the wider gap
        EXPECT_FALSE(ByteAtColumn(digits, CharColumnOf(digits, 15) + 1));
    }
    auto bytes = Sample(16);
    std::u16string row = HexRow(bytes, 0);
    for (std::size_t i = 0; i < kHexRowBytes; ++i) {
        std::u16string hex = row.substr(HexColumnOf(8, i), 2);
        EXPECT_EQ(hex, HexText(bytes, i, i + 1)) << i;
    }
}

TEST(FormatViewHex, SelectedBytesCopyAsHexText) {
    auto bytes = Sample(40);
    EXPECT_EQ(HexText(bytes, 1, 4), u"65 6C 6C");
    std::u16string seventeen = HexText(bytes, 0, 17);
    // Rows break after 16 bytes, so the seventeenth, 0x3E, stands alone behind a CR LF.
    EXPECT_EQ(seventeen.substr(seventeen.size() - 4), u"\r\n3E");
    EXPECT_EQ(HexText(bytes, 5, 5), u"");
    // The end is exclusive. A reversed range gives nothing, and an end past the data is cut to its
    // size.
    EXPECT_EQ(HexText(bytes, 6, 2), u"");
    EXPECT_EQ(HexText(bytes, 38, 1000), HexText(bytes, 38, 40));
}

TEST(FormatViewHex, KeysMoveTheCaretAndShiftKeepsTheAnchor) {
    struct Case {
        const char* what;
        HexSelection from;
        HexKey key;
        bool shift;
        std::size_t size;
        HexSelection to;
    };
    const std::size_t big = std::numeric_limits<std::size_t>::max();
    // Selections are written caret first, then anchor, and the page is 10 rows, or 160 bytes. The
    // caret may stand at size, one past the last byte. Moves stop at 0 and at size even where the
    // sum would overflow: big - 20 plus 160 gives big. For a shrunk block both ends are first
    // brought down to 100, and only then does Left step to 99.
    const Case cases[] = {
        {"right", {5, 5}, HexKey::Right, false, 100, {6, 6}},
        {"right at the end", {100, 100}, HexKey::Right, false, 100, {100, 100}},
        {"left at the start", {0, 0}, HexKey::Left, false, 100, {0, 0}},
        {"shift+left", {5, 5}, HexKey::Left, true, 100, {4, 5}},
        {"down", {5, 5}, HexKey::Down, false, 100, {21, 21}},
        {"down on the last row", {90, 90}, HexKey::Down, false, 100, {100, 100}},
        {"up on the first row", {5, 9}, HexKey::Up, true, 100, {0, 9}},
        {"up", {40, 40}, HexKey::Up, false, 100, {24, 24}},
        {"page down", {3, 3}, HexKey::PageDown, false, 1000, {163, 163}},
        {"page down past the end", {900, 900}, HexKey::PageDown, true, 1000, {1000, 900}},
        {"page up", {500, 500}, HexKey::PageUp, false, 1000, {340, 340}},
        {"page up past the start", {100, 7}, HexKey::PageUp, true, 1000, {0, 7}},
        {"ctrl+end", {3, 3}, HexKey::CtrlEnd, true, 1000, {1000, 3}},
        {"ctrl+home", {300, 300}, HexKey::CtrlHome, false, 1000, {0, 0}},
        {"page down near the top of size_t", {big - 20, big - 20}, HexKey::PageDown, false, big, {big, big}},
        {"a caret past a shrunk block", {500, 600}, HexKey::Left, true, 100, {99, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HexSelection to = MoveCaret(c.from, c.key, c.shift, c.size, 10);
        EXPECT_EQ(to.caret, c.to.caret);
        EXPECT_EQ(to.anchor, c.to.anchor);
    }
    // The caret may lie on either side of the anchor; Begin and End put the two in order.
    HexSelection s{9, 3};
    EXPECT_EQ(s.Begin(), 3u);
    EXPECT_EQ(s.End(), 9u);
    EXPECT_EQ(MoveCaret({0, 0}, HexKey::PageDown, false, 1000, 0).caret, 16u);  // a page is at least a row
}

TEST(FormatViewHex, ScrollingShowsTheCaretsRowMovingLeast) {
    struct Case {
        std::size_t top, visible, row, expected;
    };
    // Row 15 with 5 rows visible needs top 15 - 5 + 1 = 11, while row 14 is already the last one
    // in sight and moves nothing. Zero visible rows count as one, so row 3 becomes the top.
    const Case cases[] = {{10, 5, 12, 10}, {10, 5, 9, 9}, {10, 5, 15, 11}, {10, 5, 14, 10}, {0, 0, 3, 3}, {0, 5, 1000000, 999996}};
    for (const auto& c : cases) EXPECT_EQ(ScrollToShow(c.top, c.visible, c.row), c.expected) << c.row;
}
}  // namespace
