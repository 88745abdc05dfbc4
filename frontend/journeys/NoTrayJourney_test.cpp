// A person who has only their eyes, on a desktop without a tray (these displays have none), ends
// Ravix by gaze: the toolbar's Settings button opens the settings window, whose menu button shows
// the menu the tray icon would; its last entry, Exit, asks first, and the person answers OK by
// gaze. Ravix then ends on its own, with exit code 0 and a log that holds no needless warning.
#include <chrono>

#include "GazeJourney.h"
#include "JourneyStep.h"
#include "LogReview.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::pollUntil;

// The profile's dwell time (the default).
constexpr auto kNoTrayDwell = 1500ms;
// What the person sees of the menu: entries one below the other, Exit the last, each about 76 px
// high within the menu's margin of 10 px.
constexpr int kLastEntryFromBottomPix = 48;
// The question's buttons, OK then Cancel, stand at its lower right corner (about 90 x 56 px each,
// 11 px from the box's edges, 6 px apart).
constexpr int kBoxButtonWidthPix = 90;
constexpr int kBoxButtonHeightPix = 56;
constexpr int kBoxMarginPix = 11;
constexpr int kBoxButtonGapPix = 6;

TargetSpot centreOf(const PixelRect& r) {
  return {r.xPix + r.widthPix / 2.0, r.yPix + r.heightPix / 2.0};
}

TEST_F(GazeJourney, WithoutATrayThePersonEndsRavixByGazeAndIsAskedFirst) {
  ASSERT_FALSE(displayHasTray()) << "this journey is about a desktop without a tray";
  JourneySetup setup;
  setup.ravix.verbose = false;
  ASSERT_NO_FATAL_FAILURE(begin("no-tray-exit", setup));

  const std::optional<PixelRect> menu = openMenuBySettingsWindow();
  ASSERT_TRUE(menu) << "Ravix's menu did not open";

  const TargetSpot exitEntry{centreOf(*menu).xPix,
                             double(menu->yPix + menu->heightPix - kLastEntryFromBottomPix)};
  ASSERT_STEP(person().lookUntil(
      exitEntry, {"Ravix to ask whether to exit", [&] { return ravix().windowShown("Ravix"); }},
      20s));
  // Asked, not ended: a gaze resting elsewhere for a while answers nothing.
  person().rest();
  person().keepLooking(3 * kNoTrayDwell);
  ASSERT_FALSE(ravix().hasEnded()) << "Ravix ended without the person's answer" << journal();
  std::optional<PixelRect> box;
  ASSERT_TRUE((box = ravix().windowRect("Ravix")).has_value())
      << "the question went without an answer" << journal();

  const TargetSpot ok{double(box->xPix + box->widthPix - kBoxMarginPix - kBoxButtonWidthPix -
                             kBoxButtonGapPix - kBoxButtonWidthPix / 2),
                      double(box->yPix + box->heightPix - kBoxMarginPix - kBoxButtonHeightPix / 2)};
  ASSERT_STEP(person().lookUntil(ok, {"Ravix to end", [&] { return ravix().hasEnded(); }}, 30s));
  EXPECT_EQ(ravix().waitForExit(10s), 0) << "Ravix ended, but not cleanly" << journal();
  const QString log = ravix().logText();
  EXPECT_TRUE(log.contains(QStringLiteral("Exit finished with code 0")))
      << "the log does not say the exit finished:\n"
      << log.toStdString();
  const QStringList needless = needlessLogLines(log);
  EXPECT_TRUE(needless.isEmpty()) << "the log of a start and an exit by gaze warns of nothing "
                                     "wrong, yet it holds:\n"
                                  << needless.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace ravix::journeys
