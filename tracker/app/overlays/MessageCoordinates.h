// Screen positions and sizes that arrive in the 32-bit words of a window message. Another program
// may send any words, so a value is taken only within the range of X11's window coordinates
// (16 bits on the wire) and anything beyond is refused before any arithmetic is done with it.
#pragma once

#include <cstdint>
#include <optional>

namespace vistrel {

inline constexpr std::int32_t kSmallestScreenCoordinate = -32768;
inline constexpr std::int32_t kLargestScreenCoordinate = 32767;

// The signed coordinate in `word`, when it lies in kSmallestScreenCoordinate..kLargest...
inline std::optional<int> ScreenCoordinateFromWord(std::uint32_t word) {
  const auto value = static_cast<std::int32_t>(word);
  if (value < kSmallestScreenCoordinate || value > kLargestScreenCoordinate) return std::nullopt;
  return value;
}

// The size in `word`, when it lies in 0..kLargestScreenCoordinate.
inline std::optional<int> ScreenSizeFromWord(std::uint32_t word) {
  if (word > static_cast<std::uint32_t>(kLargestScreenCoordinate)) return std::nullopt;
  return static_cast<int>(word);
}

}  // namespace vistrel
