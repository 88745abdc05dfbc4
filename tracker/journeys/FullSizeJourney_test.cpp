// The person looks at the camera's full picture: a dwell on View Full Size in the main window
// opens the full-size image (as wide as the screen, in front of everything), a dwell on the
// image closes it, and Vistrel's main window is back.
#include "TrackerJourney.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;

// The full-size image is the camera's picture at its own size (1280 x 960), or the screen's.
constexpr double kFullWidthShare = 0.9;

TEST_F(TrackerJourney, ThePersonOpensTheFullSizeImageAndClosesItByDwelling) {
  ASSERT_NO_FATAL_FAILURE(begin("full-size", TrackerJourneySetup{}));
  const auto buttons = mainView();
  ASSERT_TRUE(buttons);
  const int wide = static_cast<int>(person().screenWidth() * kFullWidthShare);
  const int tall = person().screenHeight() / 2;
  std::optional<PixelRect> image;
  ASSERT_STEP(dwellOn("View Full Size", buttons->viewFullSize,
                      {"the full-size image (a window at least " + std::to_string(wide) + " x " +
                           std::to_string(tall) + ")",
                       [&] { return (image = vistrel().windowAtLeast(wide, tall)).has_value(); }}));
  person().note("see the full-size image", rectText(*image));
  // The person looks at the picture, off Vistrel's window behind it; a dwell there closes it.
  const TargetSpot onImage{image->xPix + image->widthPix * 0.25,
                           image->yPix + image->heightPix * 0.5};
  ASSERT_STEP(person().lookUntil(onImage,
                                 {"the full-size image to go",
                                  [&] { return !vistrel().windowAtLeast(wide, tall).has_value(); }},
                                 kDwellLimit));
  rest();
  EXPECT_TRUE(eyesim::journey::pollUntil([&] { return vistrel().mainWindowRect().has_value(); },
                                         10s, 100ms))
      << "Vistrel's main window is not on the screen after the full-size image closed"
      << situation();
  EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();
}

}  // namespace
}  // namespace vistrel::journeys
