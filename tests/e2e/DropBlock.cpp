/*
 * Builds file-drop blocks byte by byte, a header and then the names, with appending calls that
 * return the block so they can be chained.
 */
#include "tests/e2e/DropBlock.h"

#include <cstring>

DropBlock DropBlock::Header(std::uint32_t pFiles, bool wide) {
    DropBlock block;
    block.bytes.assign(20, 0);
    // The offset of the names fills bytes 0 to 3; byte 16 tells wide names from narrow ones.
    std::memcpy(block.bytes.data(), &pFiles, 4);
    block.bytes[16] = wide ? 1 : 0;
    return block;
}

DropBlock DropBlock::Wide(const std::vector<std::wstring>& names) {
    DropBlock block = Header(20, true);
    // Each name ends in a zero unit and the list in one more: the single name "a" gives 20 + 2 + 2
    // + 2 = 26 bytes.
    for (const std::wstring& name : names) block.Units(name).Zeros(2);
    block.Zeros(2);
    return block;
}

DropBlock DropBlock::Ansi(const std::vector<std::string>& names) {
    DropBlock block = Header(20, false);
    for (const std::string& name : names) block.Bytes(name).Zeros(1);
    block.Zeros(1);
    return block;
}

DropBlock& DropBlock::Units(const std::wstring& s) {
    for (wchar_t c : s) {
        // Low byte first.
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    return *this;
}

DropBlock& DropBlock::Bytes(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}

DropBlock& DropBlock::Zeros(size_t count) {
    bytes.insert(bytes.end(), count, 0);
    return *this;
}

DropBlock& DropBlock::PadTo16(unsigned char fill) {
    while (bytes.size() % 16 != 0) bytes.push_back(fill);
    return *this;
}
