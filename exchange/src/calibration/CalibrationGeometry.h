// Small value types of the calibration engine: an eye vector, the screen rectangle a layout or a
// fit is made for, and the one safe way to turn a computed pixel value into an int32.
#pragma once

#include <cstdint>
#include <optional>

// One eye's pupil-to-glint vector, dimensionless.
struct EyeVector {
  double x = 0.0;
  double y = 0.0;
};

// A rectangle in screen pixels; right and bottom lie just outside it.
struct PixelRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Truncates toward zero to int32. A value beyond the int32 range saturates at its end; a value
// that is not a number at all (NaN, infinity) has no pixel and gives nothing.
std::optional<std::int32_t> truncateToPixel(double value);

// a + b, saturated at the ends of the int32 range.
std::int32_t addSaturated(std::int32_t a, std::int32_t b);
