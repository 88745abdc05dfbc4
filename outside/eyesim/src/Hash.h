// Stateless pseudo-random numbers for the simulated eye: every random choice (noise rows,
// textures, jitter phases) is a hash of the seed and its coordinates, so the same scenario and
// seed always give the same frames.
#pragma once

#include <cstdint>

namespace eyesim {

inline std::uint64_t mix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

inline std::uint64_t hash3(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return mix64(a ^ mix64(b ^ mix64(c)));
}

// A number in [0, 1) from three coordinates.
inline double unitHash(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return static_cast<double>(hash3(a, b, c) >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace eyesim
