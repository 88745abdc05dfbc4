// Safe conversions from computed pixel values to int32 for the calibration engine.
#include "CalibrationGeometry.h"

#include <cmath>
#include <limits>

// Non-finite values go first: NaN fails every comparison below, and casting it would be undefined.
std::optional<std::int32_t> truncateToPixel(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  // For example, 3e9 saturates to 2147483647. Values strictly inside the range truncate toward
  // zero, so -1.7 gives -1.
  if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (value <= kMin) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t addSaturated(std::int32_t a, std::int32_t b) {
  // Widened to int64, so no int32 pair can overflow: max + 1 gives 2147483648, which clamps to
  // max.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}
