// Finds a calibration target in a picture of the screen, as a person looking at the screen
// would: the tracker's target screen and Tarnwell both fill the screen with light grey and draw
// the target as a darker grey disc (RGB 150, 150, 150) around a dark or green centre; the
// target's centre is the centre of that disc's pixels.
#pragma once

#include <cstdint>
#include <optional>

namespace eyesim::driver {

// A 32-bit picture of the screen: pixel (x, y) is 0x00RRGGBB at pixels[y * strideWords + x].
struct ScreenPicture {
  const std::uint32_t* pixels = nullptr;
  int widthPix = 0;
  int heightPix = 0;
  int strideWords = 0;
};

struct TargetSpot {
  double xPix = 0.0;
  double yPix = 0.0;
};

inline constexpr std::uint32_t kTargetDiscColour = 0x969696;  // RGB 150, 150, 150

// The target's centre, or nothing when no calibration screen is up (less than half of a coarse
// sample of the screen is the background grey 180, or no disc of at least `minDiscPixels`).
std::optional<TargetSpot> FindTarget(const ScreenPicture& picture, int minDiscPixels = 40);

}  // namespace eyesim::driver
