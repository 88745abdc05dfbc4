// The focus measurement on the glints.
#include "FocusMeter.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "EyeChannel.h"
#include "Rounding.h"

namespace vistrel {
namespace {

// The largest difference between horizontally adjacent pixels p[col], p[col + 1] of rows
// top..bottom, for col in left..right - 1; sixteen pairs at a time where SSE2 is available.
int LargestStepInRows(const ImageView& image, int top, int bottom, int left, int right) {
  int best = 0;
#if defined(__SSE2__)
  if (right - left >= 16) {
    // The last sixteen pairs of a row end at right - 1, so that the blocks need not: a pair
    // looked at twice leaves the largest difference as it is.
    __m128i largest = _mm_setzero_si128();
    auto pairs = [&](const std::uint8_t* p) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      // |a - b| of unsigned bytes: one of the two saturated differences is 0.
      largest = _mm_max_epu8(largest, _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)));
    };
    for (int row = top; row <= bottom; ++row) {
      const std::uint8_t* p = image.row(row);
      for (int col = left; col + 16 <= right; col += 16) pairs(p + col);
      pairs(p + right - 16);
    }
    alignas(16) std::uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), largest);
    for (const std::uint8_t v : lanes) best = std::max(best, static_cast<int>(v));
    return best;
  }
#endif
  for (int row = top; row <= bottom; ++row) {
    const std::uint8_t* p = image.row(row);
    for (int col = left; col < right; ++col) best = std::max(best, std::abs(p[col + 1] - p[col]));
  }
  return best;
}

int LargestStep(const ImageView& image, const ImageScales& scales, double xPix, double yPix) {
  const int w = Trunc(3.0 * scales.densityXPixPerMm);
  const int h = Trunc(3.0 * scales.densityYPixPerMm);
  const int x = Nearest(xPix);
  const int y = Nearest(yPix);
  const int width = image.widthPix;
  const int height = image.heightPix;
  // The window's bounds as the focus windows are placed, then kept inside the image.
  int left = std::clamp(x - w / 2, 0, std::max(width - 5, 0));
  int right = std::clamp(x - w / 2 + w - 1, std::min(5, width - 1), width - 1);
  int top = std::clamp(y - h / 2, 0, std::max(height - 5, 0));
  int bottom = std::clamp(y - h / 2 + h - 1, std::min(5, height - 1), height - 1);
  left = std::max(left, 0);
  top = std::max(top, 0);
  return LargestStepInRows(image, top, bottom, left, right);
}

double MeanOfOthers(const std::array<std::int32_t, FocusMeter::kRingSize>& ring, int current) {
  long sum = 0;
  int count = 0;
  for (int i = 0; i < FocusMeter::kRingSize; ++i) {
    if (i == current || ring[i] == 0) continue;
    sum += ring[i];
    ++count;
  }
  return count == 0 ? 0.0 : static_cast<double>(sum) / count;
}

}  // namespace

int FocusMeter::Sharpness(const ImageView& image, const ImageScales& scales,
                          const EyeChannel& channel) {
  return std::max(
      LargestStep(image, scales, channel.result.glint1.xPix, channel.result.glint1.yPix),
      LargestStep(image, scales, channel.result.glint2.xPix, channel.result.glint2.yPix));
}

void FocusMeter::Measure(const ImageView& image, const ImageScales& scales, const EyeChannel& first,
                         const EyeChannel& second) {
  int leftSample = 0;
  int rightSample = 0;
  if (!image.empty()) {
    for (const EyeChannel* c : {&first, &second}) {
      if (c->track.state != kEyeFound) continue;
      const int sharpness = Sharpness(image, scales, *c);
      if (c->track.side == kLeftEye) leftSample = sharpness;
      if (c->track.side == kRightEye) rightSample = sharpness;
    }
  }
  left_[position_] = leftSample;
  right_[position_] = rightSample;
  leftFocus_ = MeanOfOthers(left_, position_) / 10.0;
  rightFocus_ = MeanOfOthers(right_, position_) / 10.0;
  focus_ = std::max(leftFocus_, rightFocus_);
  position_ = (position_ + 1) % kRingSize;
}

}  // namespace vistrel
