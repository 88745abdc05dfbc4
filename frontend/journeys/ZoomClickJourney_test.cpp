// A person who can move only their eyes clicks a target too small for their gaze through Ravix's
// zoom click (the shipped layout's left toolbar): Zoom Click makes the next dwell magnify the area
// looked at, and the dwell after it, in the magnified picture, clicks the matching point of the
// real screen. The target is 8 x 8 pixels, a quarter of the gaze's accuracy; the magnified picture
// must show it whole (not Ravix's own dwell ring over it), and the click must land on it.
#include <chrono>
#include <cmath>
#include <cstdint>

#include "GazeJourney.h"
#include "ScreenColours.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::buttonPress;
using eyesim::journey::buttonRelease;
using eyesim::journey::Clock;
using eyesim::journey::ColourKind;
using eyesim::journey::ColourPatch;
using eyesim::journey::largestPatch;
using eyesim::journey::pollUntil;

// A dwell is 1.5 s; a click may take a few, as the cursor settles first.
constexpr auto kZoomClickLimit = 20s;
constexpr int kTargetSidePix = 8;
// How far the person looks aside within the magnified picture: beyond a dwell's box (45 x 61).
constexpr double kAsidePix = 90.0;
// Where the press and release may land: on the target, or one pixel off it for the rounding of
// the magnified picture's mapping back to the screen.
constexpr double kZoomClickTolerancePix = kTargetSidePix / 2.0 + 1.0;

// The client's red targets (224, 32, 32); not the red rim of a marked toolbar button (209, 59,
// 47), the orange zoom cursor, nor red under Ravix's grey.
const ColourKind kTargetRed = eyesim::driver::colourBetween(0xc80000, 0xff3030);

std::string patchText(const ColourPatch& patch) {
  return rectText(patch.box) + " (" + std::to_string(patch.pixels) + " pixels)";
}

TEST_F(GazeJourney, ZoomClickHitsATargetSmallerThanTheGazesAccuracy) {
  JourneySetup setup;
  const int targetX = 300;
  const int targetY = 220;
  setup.client.squares = {{targetX, targetY, kTargetSidePix, kTargetSidePix}};
  ASSERT_NO_FATAL_FAILURE(begin("zoom-click", setup));
  const PixelRect screen{0, 0, person().screenWidth(), person().screenHeight()};
  const TargetSpot target =
      client().screenPoint(targetX + kTargetSidePix / 2.0, targetY + kTargetSidePix / 2.0);

  ASSERT_STEP(person().selectButton("ZOOM_CLICK"));
  const std::size_t mark = client().mark();
  // The magnified picture has opened once a red patch much larger than the target has stood
  // still for three looks at the screen in a row (it grows out of the origin while it opens).
  std::optional<ColourPatch> magnified;
  int stillLooks = 0;
  const auto samePatch = [](const ColourPatch& a, const ColourPatch& b) {
    return a.pixels == b.pixels && rectText(a.box) == rectText(b.box);
  };
  ASSERT_STEP(person().lookUntil(
      target,
      {"the magnified picture of the target to open and stand still",
       [&] {
         const auto now = largestPatch(person().display(), screen, kTargetRed);
         if (!now || now->pixels < 4 * kTargetSidePix * kTargetSidePix) {
           stillLooks = 0;
           return false;
         }
         stillLooks = magnified && samePatch(*now, *magnified) ? stillLooks + 1 : 1;
         magnified = now;
         return stillLooks >= 3;
       }},
      kZoomClickLimit));
  // The whole target magnified: a full square, no dwell ring drawn over it.
  const PixelRect box = magnified->box;
  EXPECT_LE(std::abs(box.widthPix - box.heightPix), 2) << patchText(*magnified) << journal();
  EXPECT_GE(magnified->pixels, 0.9 * box.widthPix * box.heightPix)
      << "the magnified target is not whole: " << patchText(*magnified) << journal();
  const double scale = double(box.widthPix) / kTargetSidePix;
  TargetSpot inPicture{box.xPix + box.widthPix / 2.0, box.yPix + box.heightPix / 2.0};
  std::printf("the magnified target: %s, %.1f times as large\n", patchText(*magnified).c_str(),
              scale);

  // The person looks at the magnified target and sees by the cursor where their gaze is taken to
  // be; they look aside for a moment (so the dwell begun there ends unfinished) and then at the
  // magnified target moved by that offset, magnified.
  const TargetSpot onPicture = inPicture;
  person().lookAt(onPicture);
  std::optional<TargetSpot> seen;
  ASSERT_TRUE(pollUntil(
      [&] {
        const TargetSpot now = person().cursor();
        const bool still = seen && now.xPix == seen->xPix && now.yPix == seen->yPix;
        seen = now;
        return still;
      },
      3s, 150ms))
      << "the cursor did not settle while looking into the magnified picture" << journal();
  inPicture.xPix -= (seen->xPix - target.xPix) * scale;
  inPicture.yPix -= (seen->yPix - target.yPix) * scale;
  std::printf(
      "looking at the magnified target put the cursor at (%.0f, %.0f), the target is at "
      "(%.0f, %.0f): the look moves to (%.0f, %.0f)\n",
      seen->xPix, seen->yPix, target.xPix, target.yPix, inPicture.xPix, inPicture.yPix);
  person().lookAt(onPicture.xPix, onPicture.yPix - kAsidePix);
  person().keepLooking(300ms);
  person().lookAt(inPicture);

  const Found click =
      client().waitForSequence({buttonPress(1), buttonRelease(1)}, mark, kZoomClickLimit);
  ASSERT_TRUE(click) << click.report() << journal();
  const auto presses = client().matchingSince(mark, buttonPress(1));
  ASSERT_EQ(presses.size(), 1u) << "one click, in the magnified picture:\n"
                                << client().linesSince(mark) << journal();
  EXPECT_NEAR_POINT(presses.front(), target, kZoomClickTolerancePix) << journal();
  EXPECT_NEAR_POINT(*click, target, kZoomClickTolerancePix) << journal();
  EXPECT_EQ(presses.front().number("square"), 0) << presses.front().line << journal();
}

}  // namespace
}  // namespace ravix::journeys
