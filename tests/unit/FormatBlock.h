/*
 * Appending methods return the block itself, so a test can chain numbers and text into one
 * little-endian buffer, then patch a size field once it is known.
 */
#pragma once
// Builds clipboard blocks byte by byte for the inspector's decoders.
#include <cstdint>
#include <string_view>
#include <vector>

struct Block {
    std::vector<std::uint8_t> bytes;
    Block& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Block& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Block& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Block& Str(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Block& Wide(std::u16string_view s) {
        for (char16_t c : s) U16(c);
        return *this;
    }
    Block& Zeros(std::size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    // Overwrites bytes already appended and never grows the block, so at + 4 must not exceed its
    // size.
    void PutU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};
