#pragma once
// File-drop (CF_HDROP) blocks as another program would put them on the
// clipboard: a DROPFILES header followed by a name list, or any bytes at all.
// The one builder of such blocks for every test layer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DropBlock {
    std::vector<std::uint8_t> bytes;

    // The 20-byte header: list offset and whether the names are UTF-16; the
    // drop point and fNC are zero.
    static DropBlock Header(std::uint32_t pFiles, bool wide) {
        return DropBlock().U32(pFiles).U32(0).U32(0).U32(0).U32(wide ? 1 : 0);
    }
    // A well-formed block: the header, each name and its terminator, and the
    // final empty name.
    static DropBlock Wide(const std::vector<std::u16string>& names) {
        DropBlock block = Header(20, true);
        for (const std::u16string& name : names) block.Units(name).Zeros(2);
        return block.Zeros(2);
    }
    static DropBlock Ansi(const std::vector<std::string>& names) {
        DropBlock block = Header(20, false);
        for (const std::string& name : names) block.Bytes(name).Zeros(1);
        return block.Zeros(1);
    }

    // Each appends to the block as it stands.
    DropBlock& U32(std::uint32_t value) {  // little-endian
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    DropBlock& Units(std::u16string_view s) {  // UTF-16 LE units, no terminator
        for (char16_t c : s) {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        return *this;
    }
    DropBlock& Bytes(std::string_view s) {  // raw bytes, no terminator
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    DropBlock& Zeros(std::size_t count) {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // Pads with the given byte up to a multiple of 16 bytes, so that a system
    // which rounds the block size up has nothing of its own to add after it.
    DropBlock& PadTo16(std::uint8_t fill) {
        while (bytes.size() % 16 != 0) bytes.push_back(fill);
        return *this;
    }
};
