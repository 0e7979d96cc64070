#pragma once
// Decoding of a file drop block (a DROPFILES header followed by a name list).
// Nothing outside the copy is ever read. A block too short for its header, a
// list offset at or past its end, or a last name with no terminator before the
// end yields the names that were complete; the cut-off name is dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SystemText.h"

inline constexpr std::size_t kDropHeaderSize = 20;

struct DropHeader {
    std::uint32_t pFiles = 0;
    bool fWide = false;
};

// False when the block is shorter than its header.
bool ReadDropHeader(const std::vector<std::uint8_t>& block, DropHeader& header);

std::vector<std::u16string> DecodeWideFileNames(const std::vector<std::uint8_t>& block,
                                                std::uint32_t pFiles);
std::vector<std::u16string> DecodeAnsiFileNames(const std::vector<std::uint8_t>& block,
                                                std::uint32_t pFiles, const ISystemText& text);
