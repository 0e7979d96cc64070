#pragma once
// File-drop (CF_HDROP) blocks as another program would put them on the
// clipboard: a DROPFILES header followed by a name list, or any bytes at all.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/Driver.h"

struct DropBlock {
    std::vector<unsigned char> bytes;

    // The 20-byte header: list offset and whether the names are UTF-16.
    static DropBlock Header(std::uint32_t pFiles, bool wide);
    // A well-formed block: the header, each name and its terminator, and the
    // final empty name.
    static DropBlock Wide(const std::vector<std::wstring>& names);
    static DropBlock Ansi(const std::vector<std::string>& names);

    DropBlock& Units(const std::wstring& s);  // UTF-16 units, no terminator
    DropBlock& Bytes(const std::string& s);   // raw bytes, no terminator
    DropBlock& Zeros(size_t count);
    // Pads with the given byte up to a multiple of 16 bytes, so that a system
    // which rounds the block size up has nothing of its own to add after it.
    DropBlock& PadTo16(unsigned char fill);

    ClipboardWriter::Item Item() const { return {CF_HDROP, bytes}; }
};
