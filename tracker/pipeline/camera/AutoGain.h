// The tracker's own automatic gain: it measures the grey level that the brightest tenth of a
// sparse sample of the image reaches (the corneal glints and the lit skin) and moves the camera
// gain so that this level approaches 185. Pure functions over the image; the camera layer runs
// them at most every 50 ms and applies the result to the camera.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistrel {

// Where and how densely to sample: a rectangle of the image and the steps between sampled
// columns and rows. A step below 1 counts as 1.
struct GainSampleArea {
  std::int32_t leftPix = 0;
  std::int32_t topPix = 0;
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;
  std::int32_t stepXPix = 1;
  std::int32_t stepYPix = 1;
};

// The bright level L of the samples (every stepX-th pixel of every stepY-th row of the area,
// starting at its top left): counting down from 255, the first level at which the samples at
// or above it reach n - trunc(0.9 n) + 1 of the n samples. -1 when the area is empty or the
// count is never reached (a single sample). The area must lie inside the image.
int BrightLevel(const std::uint8_t* pixels, std::ptrdiff_t strideBytes, const GainSampleArea& area);

// The gain (percent, 0..100) after one step for bright level L: with v = L + 1 > 1,
// e = 20 log10(185 / v) and the gain moves by sign(e) |e|^1.5, limited to 0..100. A level of 0
// or below leaves the gain as it is.
double NextAutoGain(double gainPercent, int brightLevel);

}  // namespace vistrel
