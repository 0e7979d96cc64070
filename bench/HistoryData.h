#pragma once
// A large, deterministic clipboard history for benchmarks: URLs, paths, CSV
// rows (some quoted), Japanese and English sentences, runs of duplicates,
// empty and blank-padded lines. Lines hold no CR or LF of their own.
#include <cstdint>
#include <string>

// The history text, each line followed by CR LF.
std::u16string GenerateHistory(std::size_t lines, std::uint64_t seed);

// A search text for the find benchmarks: the start (8 to 16 units, no blanks
// at its ends) of a line in the last 1% of text that occurs, with case or
// without, nowhere before that 1%. Empty when there is none.
std::u16string NeedleNearEnd(const std::u16string& text);

inline constexpr std::size_t kBenchLines = 1000000;
inline constexpr std::uint64_t kBenchSeed = 20240601;
