// How sharp the glints are: the focus value the main dialog shows. Each found eye's sharpness
// is the largest grey step between horizontal neighbours in small windows on its two glints;
// each side keeps a ring of 40 samples, and its focus is the mean of the other 39 non-zero
// samples over 10.
#pragma once

#include <array>
#include <cstdint>

#include "ImageScales.h"
#include "ImageView.h"

namespace vistrel {

class EyeChannel;

class FocusMeter {
 public:
  static constexpr int kRingSize = 40;

  // Samples both channels of this frame and updates the focus values.
  void Measure(const ImageView& image, const ImageScales& scales, const EyeChannel& first,
               const EyeChannel& second);

  // The sharpness of one found eye: both glint windows' largest horizontal step.
  static int Sharpness(const ImageView& image, const ImageScales& scales,
                       const EyeChannel& channel);

  double leftFocus() const { return leftFocus_; }
  double rightFocus() const { return rightFocus_; }
  double focus() const { return focus_; }

 private:
  std::array<std::int32_t, kRingSize> left_{};
  std::array<std::int32_t, kRingSize> right_{};
  int position_ = 0;
  double leftFocus_ = 0.0;
  double rightFocus_ = 0.0;
  double focus_ = 0.0;
};

}  // namespace vistrel
