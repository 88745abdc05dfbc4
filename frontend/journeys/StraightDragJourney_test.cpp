// A person who can move only their eyes drags in their own program through Ravix's left toolbar of
// the shipped layout: Straight Drag presses the left button where the next dwell was and releases
// it where the dwell after it was.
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
using eyesim::journey::ColourKind;
using eyesim::journey::countPixels;
using eyesim::journey::kindIs;

// A dwell is 1.5 s; a click may take a few, as the cursor settles first.
constexpr auto kDragClickLimit = 20s;

int red(std::uint32_t rgb) { return int(rgb >> 16 & 0xff); }
int green(std::uint32_t rgb) { return int(rgb >> 8 & 0xff); }
int blue(std::uint32_t rgb) { return int(rgb & 0xff); }

// Ravix's yellow mark of a drag's first point, half transparent over the white window.
const ColourKind kMarkYellow = [](std::uint32_t rgb) {
  return red(rgb) >= 100 && green(rgb) >= 100 && blue(rgb) <= 60 &&
         std::abs(red(rgb) - green(rgb)) <= 40;
};

PixelRect around(const TargetSpot& point, int halfSidePix) {
  return {int(point.xPix) - halfSidePix, int(point.yPix) - halfSidePix, 2 * halfSidePix + 1,
          2 * halfSidePix + 1};
}

TEST_F(GazeJourney, StraightDragPressesWhereThePersonLookedFirstAndReleasesWhereTheyLookedNext) {
  JourneySetup setup;
  // Without the dwell ring, Ravix marks the drag's first point in yellow until the drag is done:
  // that is how the person sees that the first point is taken.
  setup.ravix.profile.insert(QStringLiteral("Eye_Dwell/animation"), false);
  ASSERT_NO_FATAL_FAILURE(begin("straight-drag", setup));
  ASSERT_STEP(person().selectButton("STRAIGHT_DRAG_CLICK"));
  const std::size_t mark = client().mark();
  const TargetSpot from = client().screenPoint(120, 110);
  const TargetSpot to = client().screenPoint(460, 330);
  ASSERT_STEP(person().lookUntil(
      from,
      {"Ravix's yellow mark of the drag's first point near it",
       [&] { return countPixels(person().display(), around(from, 60), kMarkYellow) > 0; }},
      kDragClickLimit));
  person().lookAt(to);
  const Found release = client().waitFor(buttonRelease(1), mark, kDragClickLimit);
  ASSERT_TRUE(release) << release.report() << journal();
  const auto presses = client().matchingSince(mark, buttonPress(1));
  ASSERT_EQ(presses.size(), 1u) << "one press, at the first point:\n"
                                << client().linesSince(mark) << journal();
  EXPECT_NEAR_POINT(presses.front(), from, kClickTolerancePix);
  EXPECT_NEAR_POINT(*release, to, kClickTolerancePix);
  // The program saw the button held while the pointer went from the one point to the other.
  bool draggedToTheEnd = false;
  for (const ClientRecord& motion : client().matchingSince(mark, kindIs("motion"))) {
    draggedToTheEnd = draggedToTheEnd || distanceFrom(motion, to) <= kClickTolerancePix;
  }
  EXPECT_TRUE(draggedToTheEnd) << "no motion with the button held reached the end point:\n"
                               << client().linesSince(mark);
}

}  // namespace
}  // namespace ravix::journeys
