/*
 * Helpers for reading and showing raw bytes: bounds-checked little-endian reads, number
 * formatting, a UTF-8 check and an ASCII name comparison. They keep no state between calls. A read
 * that does not fit gives nullopt, whereas nullopt from the UTF-8 check means that no fault was
 * found.
 */
#include "formatview/Bytes.h"

#include <algorithm>

#include "platform/Text.h"

std::optional<std::uint16_t> ReadLe16(Bytes data, std::uint64_t at) {
    if (!Fits(data.size(), at, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

std::optional<std::uint32_t> ReadLe32(Bytes data, std::uint64_t at) {
    if (!Fits(data.size(), at, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data[at + 2]) << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

std::u16string HexNumber(std::uint64_t value, int digits) {
    std::u16string out;
    do {
        out.insert(out.begin(), u"0123456789ABCDEF"[value & 0xF]);
        // The digit count is a minimum, never a cut: 0x1F with 4 digits gives 0x001F, and 0x12345
        // stays whole. Testing after the first digit lets zero show as one.
        value >>= 4;
    } while (value != 0 || static_cast<int>(out.size()) < digits);
    return u"0x" + out;
}

std::u16string Decimal(std::uint64_t value) {
    std::u16string out;
    do {
        out.insert(out.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return out;
}

std::optional<std::size_t> FirstInvalidUtf8(std::string_view s) {
    constexpr std::size_t kPiece = 64 * 1024;
    auto continuation = [&](std::size_t at) { return (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80; };
    for (std::size_t base = 0; base < s.size();) {
        std::size_t end = std::min(s.size(), base + kPiece);
        // End the piece before a character's first byte, so that no valid
        // character is cut in two (a character has at most 3 continuations).
        if (end < s.size()) {
            // With end at 65536 inside a three-byte character that starts at 65535, cut steps back
            // once and the piece ends at 65535. Stopping above base + 1 keeps the piece from being
            // empty, so the outer loop always advances.
            std::size_t cut = end;
            while (cut > base + 1 && cut + 4 > end && continuation(cut)) --cut;
            end = cut;
        }
        // The decoder marks each broken sequence with U+FFFD; one that stands
        // in the bytes themselves (EF BF BD) is no fault.
        std::u16string decoded = Utf8ToUtf16(s.substr(base, end - base));
        // Follows the decoded text through the original bytes: each character's value tells how
        // many bytes it took, and a surrogate pair counts once, as four. This holds because the
        // walk returns at the first fault.
        std::size_t at = base;
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            char16_t c = decoded[i];
            if (c == u'\uFFFD' && s.substr(at, 3) != "\xEF\xBF\xBD") return at;
            if (c < 0x80) at += 1;
            else if (c < 0x800) at += 2;
            else if (c >= 0xD800 && c < 0xDC00) at += 4, ++i;
            else at += 3;
        }
        base = end;
    }
    return std::nullopt;
}

bool SameAsciiName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    // Folds only A to Z, independent of locale; any other character must match exactly.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}
