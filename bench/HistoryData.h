#pragma once
// A large, deterministic clipboard history for benchmarks: URLs, paths, CSV
// rows (some quoted), Japanese and English sentences, runs of duplicates,
// empty and blank-padded lines. Lines hold no CR or LF of their own.
#include <cstdint>
#include <string>

// The history text, each line followed by CR LF.
std::u16string GenerateHistory(std::size_t lines, std::uint64_t seed);

inline constexpr std::size_t kBenchLines = 1000000;
inline constexpr std::uint64_t kBenchSeed = 20240601;
