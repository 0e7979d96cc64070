#pragma once
// The hex view's text, one row at a time: it never formats the whole block,
// so a block of any size pages as fast as a small one. A row is
// "offset  16 bytes in hex  the same bytes as characters".
#include <cstdint>
#include <optional>
#include <string>

#include "formatview/Bytes.h"

inline constexpr std::size_t kHexRowBytes = 16;

std::size_t HexRowCount(std::size_t size);
// Offset digits: 8, or 16 for a block past 4 GB.
int HexOffsetDigits(std::size_t size);
// The row's text; empty for a row past the end. A short last row keeps the
// character column where the others have it.
std::u16string HexRow(Bytes data, std::size_t row);

// Character columns of a row's byte i (0..15), to paint a selection, and the
// byte under a column (hex or character part), for the mouse.
std::size_t HexColumnOf(int digits, std::size_t i);
std::size_t CharColumnOf(int digits, std::size_t i);
std::optional<std::size_t> ByteAtColumn(int digits, std::size_t column);

// The bytes [begin, end) as hex text, 16 to a line: what Ctrl+C copies.
std::u16string HexText(Bytes data, std::size_t begin, std::size_t end);

// The caret between bytes (0..size) and the other end of the selection.
struct HexSelection {
    std::size_t caret = 0;
    std::size_t anchor = 0;
    std::size_t Begin() const { return caret < anchor ? caret : anchor; }
    std::size_t End() const { return caret < anchor ? anchor : caret; }
};

enum class HexKey { Left, Right, Up, Down, PageUp, PageDown, CtrlHome, CtrlEnd };

// The selection after a key; with shift the anchor stays. A page is pageRows
// rows (at least one).
HexSelection MoveCaret(HexSelection selection, HexKey key, bool shift, std::size_t size, std::size_t pageRows);

// The first visible row that shows `row` when `visibleRows` fit, moving as
// little as possible from `topRow`.
std::size_t ScrollToShow(std::size_t topRow, std::size_t visibleRows, std::size_t row);
