#pragma once
// Decoding of a file drop block (a DROPFILES header followed by a name list).
// Nothing outside the copy is ever read. A block too short for its header, a
// list offset at or past its end, or a last name with no terminator before the
// end yields the names that were complete; the cut-off name is dropped.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemText.h"

inline constexpr std::size_t kDropHeaderSize = 20;

struct DropHeader {
    std::uint32_t pFiles = 0;
    bool fWide = false;
};

// False when the block is shorter than its header.
bool ReadDropHeader(const std::vector<std::uint8_t>& block, DropHeader& header);

// Hands each complete name to add, in order: a list of millions of names
// needs no string of its own for each.
using FileNameSink = std::function<void(std::u16string_view name)>;
void ForEachWideFileName(const std::vector<std::uint8_t>& block, std::uint32_t pFiles, const FileNameSink& add);
void ForEachAnsiFileName(const std::vector<std::uint8_t>& block, std::uint32_t pFiles, const ISystemText& text,
                         const FileNameSink& add);
// The same, each name's bytes decoded by decode (a code page of the caller's).
using AnsiNameDecoder = std::function<std::u16string(std::string_view bytes)>;
void ForEachAnsiFileName(const std::vector<std::uint8_t>& block, std::uint32_t pFiles, const AnsiNameDecoder& decode,
                         const FileNameSink& add);

std::vector<std::u16string> DecodeWideFileNames(const std::vector<std::uint8_t>& block,
                                                std::uint32_t pFiles);
std::vector<std::u16string> DecodeAnsiFileNames(const std::vector<std::uint8_t>& block,
                                                std::uint32_t pFiles, const ISystemText& text);
