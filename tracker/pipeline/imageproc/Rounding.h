// The two roundings of the tracker's image processing: truncation toward zero and nearest with
// halves away from zero. Both saturate at the int32 range and give 0 for NaN, so a degenerate
// scale never turns into an undefined conversion.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vistrel {

// The fraction dropped, toward zero.
inline int Trunc(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  if (v >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (v <= kMin) return std::numeric_limits<std::int32_t>::min();
  return static_cast<int>(v);
}

// The nearest integer, halves away from zero.
inline int Nearest(double v) { return Trunc(v < 0.0 ? v - 0.5 : v + 0.5); }

// Nearest for a value known to be a number well inside the int32 range (a table position, a
// pixel coordinate): the same result without the checks, for the innermost loops.
inline int NearestInRange(double v) { return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5); }

}  // namespace vistrel
