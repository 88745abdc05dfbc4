// The person uses an eye tool on their own program: Eye Tools by a dwell in the main window, the
// panel in the screen's corner, a dwell on its Right Click arms the tool (the button shows it),
// and the next dwell, on the person's program, gives it a right click where they look (and no
// left click). Then another program ends Vistrel, the panel showing, by the end message.
#include "TrackerJourney.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::buttonPress;

// The Right Click button's cell in the panel.
constexpr int kRightClickRow = 1;
constexpr int kRightClickColumn = 0;
constexpr int kSeenChangePixels = 40;

TEST_F(TrackerJourney, ThePersonRightClicksTheirProgramWithTheEyeToolsRightClick) {
  TrackerJourneySetup setup;
  setup.withClient = true;
  ASSERT_NO_FATAL_FAILURE(begin("eye-tool-click", setup));
  const auto panel = openEyeTools();
  ASSERT_TRUE(panel);

  const PixelRect rightClick = eyeToolsCell(*panel, kRightClickRow, kRightClickColumn);
  ASSERT_TRUE(dwellUntilItChanges("Right Click in Eye Tools", rightClick,
                                  "the button to show the tool armed", kSeenChangePixels));

  const std::size_t mark = client().mark();
  const TargetSpot point = client().screenPoint(150, 120);
  person().note("look at the program", "to right-click it");
  person().lookAt(point);
  const Found press = client().waitFor(buttonPress(3), mark, kDwellLimit);
  ASSERT_TRUE(press) << press.report() << situation();
  const double off =
      std::hypot(press->number("root-x") - point.xPix, press->number("root-y") - point.yPix);
  EXPECT_LE(off, kGazeTolerancePix) << "the client received " << press->line << ", looked at ("
                                    << point.xPix << ", " << point.yPix << ")" << situation();
  rest();
  EXPECT_TRUE(client().matchingSince(mark, buttonPress(1)).empty())
      << "the armed Right Click also gave a left click:\n"
      << client().linesSince(mark) << situation();
  EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();

  // The panel still shows: another program ends Vistrel through it.
  endAsAnotherProgramDoes();
}

}  // namespace
}  // namespace vistrel::journeys
