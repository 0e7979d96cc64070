#pragma once
// Bounded reads from a copy of a clipboard block: a field that does not fit in
// the copy is absent, and no offset arithmetic can wrap.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using Bytes = std::span<const std::uint8_t>;

// True when [at, at + length) lies inside `size` bytes.
constexpr bool Fits(std::uint64_t size, std::uint64_t at, std::uint64_t length) {
    return at <= size && length <= size - at;
}

std::optional<std::uint16_t> ReadLe16(Bytes data, std::uint64_t at);
std::optional<std::uint32_t> ReadLe32(Bytes data, std::uint64_t at);

inline std::string_view AsChars(Bytes data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// "0x0411": upper-case hexadecimal with at least `digits` digits.
std::u16string HexNumber(std::uint64_t value, int digits);
std::u16string Decimal(std::uint64_t value);

// Where the first byte that breaks strict UTF-8 lies; nothing when all of it
// is valid. Decodes in small pieces, so a huge block needs no huge copy.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view bytes);

// Registered names match without regard to ASCII case, as the system's do.
bool SameAsciiName(std::u16string_view a, std::u16string_view b);
