// Finds a calibration target in a picture of the screen, as a person looking at the screen
// would. Two looks are known:
// - the tracker's target screen and Tarnwell fill the screen with light grey and draw the target
//   as a darker grey disc (RGB 150, 150, 150) around a dark or green centre (FindTarget);
// - Ravix's calibration screen fills its monitor with one plain colour of the person's choice
//   (grey unless chosen otherwise) and draws the target as a white disc, red after a failed
//   target, around a black centre, spinning and shrinking to a quarter while the device collects
//   (FindRavixTarget). A custom target picture of the person's is not recognised.
// A person looks at the target's middle: the middle of its centre mark, the spot the disc
// surrounds, found as the centre of the circle the mark's edge draws. Near the screen's edge,
// where the edge cuts the disc (and may cut the mark), the visible part of the disc has its
// centre of mass well inside the target's middle; the mark's edge still bends around it.
// Without a mark, the circle of the disc's own visible edge; without either, its pixels' centre.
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

// The target's middle, or nothing when no calibration screen is up (less than half of a coarse
// sample of the screen is the background grey 180, or no disc of at least `minDiscPixels`).
std::optional<TargetSpot> FindTarget(const ScreenPicture& picture, int minDiscPixels = 40);

// Ravix's target: nothing unless at least 80 % of a coarse sample of the screen is one colour,
// and the white or red pixels off that colour (at least `minDiscPixels`) form one roundish spot
// no wider than a tenth of the screen with black pixels at its middle.
std::optional<TargetSpot> FindRavixTarget(const ScreenPicture& picture, int minDiscPixels = 40);

// The target of whichever calibration screen is up: FindTarget, else FindRavixTarget.
std::optional<TargetSpot> FindAnyTarget(const ScreenPicture& picture);

}  // namespace eyesim::driver
