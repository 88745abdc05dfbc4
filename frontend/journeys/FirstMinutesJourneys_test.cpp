// A person's first minutes with Ravix, as they meet them by gaze: the space-bar clicking their
// profile holds works from the start.
#include <QProcess>
#include <chrono>

#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::buttonPress;

// The person presses the space bar (a switch that sends it, or a key they can reach).
bool pressSpaceBar() {
  QProcess driver;
  driver.start(binFolder() + QStringLiteral("/eyesim-toolbar-driver"),
               {QStringLiteral("--hot-key"), QStringLiteral("space")});
  return driver.waitForFinished(10'000) && driver.exitStatus() == QProcess::NormalExit &&
         driver.exitCode() == 0;
}

// A person who clicks with the space bar (a switch that sends it), not by dwell: the only click
// the program can receive is the space bar's, at the point looked at.
TEST_F(GazeJourney, SpaceBarClickingOfTheProfileHoldsFromStart) {
  JourneySetup setup;
  setup.ravix.profile = {{"enable_spacebar_click", true},
                         {"Eye_Dwell/enable_eye_dwell_click", false}};
  ASSERT_NO_FATAL_FAILURE(begin("space-bar", setup));

  const TargetSpot point = client().screenPoint(200, 150);
  ASSERT_STEP(person().lookUntil(point, cursorNear(person(), point), 10s));
  const std::size_t mark = client().mark();
  ASSERT_TRUE(pressSpaceBar()) << "the space bar could not be pressed";
  const Found click = client().waitFor(buttonPress(1), mark, 10s);
  ASSERT_TRUE(click) << "the space bar did not click as the profile says: " << click.report()
                     << journal();
  EXPECT_NEAR_POINT(*click, point, kClickTolerancePix) << journal();
}

}  // namespace
}  // namespace ravix::journeys
