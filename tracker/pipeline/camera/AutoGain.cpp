// Bright level and gain step of the tracker's automatic gain.
#include "AutoGain.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vistrel {

int BrightLevel(const std::uint8_t* pixels, std::ptrdiff_t strideBytes,
                const GainSampleArea& area) {
  // Null pixels or an empty area give -1, which NextAutoGain treats as no change.
  if (pixels == nullptr || area.widthPix <= 0 || area.heightPix <= 0) return -1;
  const std::int32_t stepX = std::max(area.stepXPix, 1);
  const std::int32_t stepY = std::max(area.stepYPix, 1);
  // Ceiling division: a width of 10 with step 3 samples columns 0, 3, 6 and 9, so (9 / 3) + 1 = 4.
  const std::int64_t columns = (area.widthPix - 1) / stepX + 1;
  const std::int64_t rows = (area.heightPix - 1) / stepY + 1;
  const std::int64_t samples = columns * rows;
  // For n = 100 the target is 100 - 90 + 1 = 11 samples; for n = 1 it is 2, which is never
  // reached.
  const std::int64_t target = samples - static_cast<std::int64_t>(samples * 0.9) + 1;

  std::array<std::int64_t, 256> histogram{};
  for (std::int32_t y = area.topPix; y < area.topPix + area.heightPix; y += stepY) {
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * strideBytes;
    for (std::int32_t x = area.leftPix; x < area.leftPix + area.widthPix; x += stepX) {
      ++histogram[row[x]];
    }
  }
  std::int64_t sum = 0;
  for (int level = 255; level >= 0; --level) {
    sum += histogram[level];
    if (sum >= target) return level;
  }
  return -1;
}

// Example: L = 91 gives v = 92, e ≈ 6.07, so the gain rises by about 14.95; L = 184 gives e = 0
// and no change.
double NextAutoGain(double gainPercent, int brightLevel) {
  const int value = brightLevel + 1;
  if (value <= 1) return gainPercent;
  const double e = 20.0 * std::log10(185.0 / value);
  const double sign = e < 0.0 ? -1.0 : 1.0;
  return std::clamp(gainPercent + sign * std::pow(std::fabs(e), 1.5), 0.0, 100.0);
}

}  // namespace vistrel
