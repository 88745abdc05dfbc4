// Finding a calibration target in a picture of the screen.
#include "TargetFinder.h"

namespace eyesim::driver {
namespace {

constexpr std::uint32_t kBackgroundColour = 0xB4B4B4;  // RGB 180, 180, 180
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

bool CalibrationScreenUp(const ScreenPicture& picture) {
  int sampled = 0;
  int background = 0;
  for (int y = 0; y < picture.heightPix; y += 16) {
    for (int x = 0; x < picture.widthPix; x += 16) {
      ++sampled;
      if ((picture.pixels[y * picture.strideWords + x] & kRgbMask) == kBackgroundColour) {
        ++background;
      }
    }
  }
  return sampled > 0 && 2 * background > sampled;
}

}  // namespace

std::optional<TargetSpot> FindTarget(const ScreenPicture& picture, int minDiscPixels) {
  if (picture.pixels == nullptr || !CalibrationScreenUp(picture)) return std::nullopt;
  double sumX = 0.0;
  double sumY = 0.0;
  long count = 0;
  for (int y = 0; y < picture.heightPix; ++y) {
    const std::uint32_t* row = picture.pixels + static_cast<long>(y) * picture.strideWords;
    for (int x = 0; x < picture.widthPix; ++x) {
      if ((row[x] & kRgbMask) != kTargetDiscColour) continue;
      sumX += x;
      sumY += y;
      ++count;
    }
  }
  if (count < minDiscPixels) return std::nullopt;
  return TargetSpot{sumX / count, sumY / count};
}

}  // namespace eyesim::driver
