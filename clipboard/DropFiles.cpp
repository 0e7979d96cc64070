/*
 * Walks the name list of a file drop block and hands on each name that has its terminator, in wide
 * units or in code page bytes. A caller reads the header first, then passes its pFiles to the
 * walker that fits fWide. The vector-returning functions run these same walkers with a sink that
 * copies each name.
 */
#include "clipboard/DropFiles.h"

#include <cstring>
#include <string_view>

namespace {
// Little-endian and unchecked: the caller makes sure that at + 3 lies inside the block. Each byte
// is widened before its shift, as 0x80 shifted left by 24 would not fit an int.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& block, std::size_t at) {
    return static_cast<std::uint32_t>(block[at]) | (static_cast<std::uint32_t>(block[at + 1]) << 8) |
           (static_cast<std::uint32_t>(block[at + 2]) << 16) |
           (static_cast<std::uint32_t>(block[at + 3]) << 24);
}
char16_t ReadUnit(const std::vector<std::uint8_t>& block, std::size_t at) {
    return static_cast<char16_t>(block[at] | (block[at + 1] << 8));
}
}  // namespace

bool ReadDropHeader(const std::vector<std::uint8_t>& block, DropHeader& header) {
    if (block.size() < kDropHeaderSize) return false;
    // The offset is not compared with the block's size here; one past the end stops either walker
    // before its first read.
    header.pFiles = ReadU32(block, 0);
    header.fWide = ReadU32(block, 16) != 0;
    return true;
}

void ForEachWideFileName(const std::vector<std::uint8_t>& block, std::uint32_t pFiles, const FileNameSink& add) {
    const std::size_t end = block.size();
    std::size_t p = pFiles;
    // A unit needs two bytes: an odd byte at the end cannot start one. Written
    // without at + 2, which wraps for an offset near the top of a 32-bit size_t.
    auto unitAt = [&](std::size_t at) { return at < end && end - at >= 2; };
    std::u16string name;
    while (unitAt(p)) {
        name.clear();
        std::size_t q = p;
        while (unitAt(q) && ReadUnit(block, q) != 0) {
            name.push_back(ReadUnit(block, q));
            q += 2;
        }
        if (!unitAt(q)) break;  // no terminator before the end
        // The view points into a buffer the next name overwrites, so a sink that keeps the name
        // must copy it.
        add(name);
        p = q + 2;
        // A zero unit where a name would start ends the list. With a, 0, b, 0, 0 from offset 20, p
        // goes to 24 and then 28, where the second zero stops the walk.
        if (!unitAt(p) || ReadUnit(block, p) == 0) break;
    }
}

void ForEachAnsiFileName(const std::vector<std::uint8_t>& block, std::uint32_t pFiles, const ISystemText& text,
                         const FileNameSink& add) {
    ForEachAnsiFileName(block, pFiles, [&text](std::string_view bytes) { return text.AnsiToUnicode(bytes); }, add);
}

void ForEachAnsiFileName(const std::vector<std::uint8_t>& block, std::uint32_t pFiles, const AnsiNameDecoder& decode,
                         const FileNameSink& add) {
    const std::size_t end = block.size();
    std::size_t p = pFiles;
    while (p < end) {
        const void* zero = std::memchr(block.data() + p, 0, end - p);
        if (!zero) break;  // no terminator before the end
        std::size_t q = static_cast<const std::uint8_t*>(zero) - block.data();
        // The decoded string is a temporary that lives until add returns.
        add(decode(std::string_view(reinterpret_cast<const char*>(block.data()) + p, q - p)));
        p = q + 1;
        if (p >= end || block[p] == 0) break;
    }
}

std::vector<std::u16string> DecodeWideFileNames(const std::vector<std::uint8_t>& block,
                                                std::uint32_t pFiles) {
    std::vector<std::u16string> names;
    ForEachWideFileName(block, pFiles, [&](std::u16string_view name) { names.emplace_back(name); });
    return names;
}

std::vector<std::u16string> DecodeAnsiFileNames(const std::vector<std::uint8_t>& block,
                                                std::uint32_t pFiles, const ISystemText& text) {
    std::vector<std::u16string> names;
    ForEachAnsiFileName(block, pFiles, text, [&](std::u16string_view name) { names.emplace_back(name); });
    return names;
}
