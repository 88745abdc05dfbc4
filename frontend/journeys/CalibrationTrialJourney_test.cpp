// What a far-off calibration can do to a person who answers its offer by gaze alone.
//
// A calibrated person whose look strays at two targets keeps the run by a dwell on "Keep it": it
// goes on trial, with a large target in the middle of the screen. They look elsewhere, and the
// calibration they had comes back by itself: the screen closes, the saved calibration is as it
// was and the cursor follows their gaze again. They make the same far-off run and keep it again,
// and this time a look at the large target keeps it: it is saved.
//
// A person with no calibration yet, whose look strays the same way, leaves the offer unanswered:
// Ravix calibrates them again rather than keeping the far-off run, and saves nothing.
//
// Each plays calibrations in real time, so it needs the machine to itself (RUN_SERIAL): about 100
// and 80 s.
#include <chrono>
#include <optional>

#include "CalibrationSteps.h"
#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::ColourPatch;
using eyesim::journey::largestPatch;
using eyesim::journey::pollUntil;

// How far the person's look strays at the targets it strays at.
constexpr int kStrayPix = 300;
// The trial's target covers 40 % of the screen's width and height: a yellow patch of this many
// pixels, over the screen's middle, is it.
constexpr int kTrialTargetPixels = 100'000;
// The trial's length in Ravix (15 s) and room for a busy machine.
constexpr auto kTrialEndLimit = 45s;

TargetSpot middleOf(const PixelRect& r) {
  return {r.xPix + r.widthPix / 2.0, r.yPix + r.heightPix / 2.0};
}

// Where the nine targets' top right and bottom left stand (10 % and 90 % of the screen), as the
// calibration driver's --look-away-at takes them.
QStringList topRightAndBottomLeft(int width, int height) {
  return {QStringLiteral("%1,%2").arg(0.9 * width).arg(0.1 * height),
          QStringLiteral("%1,%2").arg(0.1 * width).arg(0.9 * height)};
}

class CalibrationTrialJourney : public GazeJourney {
 protected:
  PixelRect screen() { return {0, 0, person().screenWidth(), person().screenHeight()}; }

  // The large yellow target over the middle of the screen, or nothing.
  std::optional<ColourPatch> trialTarget() {
    const auto patch = largestPatch(person().display(), screen(), kOfferYellow);
    if (!patch || patch->pixels < kTrialTargetPixels) return std::nullopt;
    const TargetSpot middle{person().screenWidth() / 2.0, person().screenHeight() / 2.0};
    const PixelRect& box = patch->box;
    const bool overMiddle = box.xPix < middle.xPix && middle.xPix < box.xPix + box.widthPix &&
                            box.yPix < middle.yPix && middle.yPix < box.yPix + box.heightPix;
    return overMiddle ? patch : std::nullopt;
  }

  // Opens the calibration screen while the person's look strays at two targets, until Ravix
  // offers to calibrate again or keep the run: the "Keep it" button, or nothing with the test
  // failed. The calibration driver ends with the offer.
  std::optional<ColourPatch> strayUntilOffered() {
    const int width = person().screenWidth();
    const int height = person().screenHeight();
    const PixelRect rightHalf{width / 2, 0, width - width / 2, height};
    CalibratingLooks straying(ravix().dataFolder() + QStringLiteral("/calibration-driver.txt"),
                              topRightAndBottomLeft(width, height), kStrayPix);
    if (!straying.started()) {
      ADD_FAILURE() << "the calibration driver did not start";
      return std::nullopt;
    }
    std::string whyNot;
    if (!ravix().openCalibrationScreenByHotKey(&whyNot)) {
      ADD_FAILURE() << whyNot;
      return std::nullopt;
    }
    std::optional<ColourPatch> keep;
    const bool ended = pollUntil(
        [&] {
          keep = largestPatch(person().display(), rightHalf, kOfferYellow);
          return (keep && keep->pixels >= kOfferButtonPixels) || !ravix().coversTheScreen();
        },
        180s, 200ms);
    if (!ended || !ravix().coversTheScreen()) {
      ADD_FAILURE() << (ended ? "the far-off calibration closed without an offer"
                              : "waited 180 s for the calibration to end")
                    << journal();
      return std::nullopt;
    }
    return keep;
  }

  // A dwell on "Keep it", until the trial's target shows.
  Step keepOnTrial(const ColourPatch& keep) {
    return person().lookUntil(middleOf(keep.box),
                              {"the kept run's trial target in the middle of the screen",
                               [&] { return trialTarget().has_value(); }},
                              30s);
  }
};

TEST_F(CalibrationTrialJourney, AKeptFarOffRunComesOffByItselfAndStaysOnlyByALookAtItsTarget) {
  ASSERT_NO_FATAL_FAILURE(begin("calibration-trial", JourneySetup{}));
  const QString saved = ravix().profileFolder() + QLatin1Char('/') + kCalibrationFileName;
  const QByteArray before = fileBytes(saved);
  ASSERT_FALSE(before.isEmpty()) << "the journey's calibration is missing";
  const int width = person().screenWidth();
  const int height = person().screenHeight();

  // Kept, then left: the person looks at the lower right target's place, well beside the trial's.
  std::optional<ColourPatch> keep = strayUntilOffered();
  ASSERT_TRUE(keep);
  ASSERT_STEP(keepOnTrial(*keep));
  ASSERT_STEP(person().lookUntil(
      {0.9 * width, 0.9 * height},
      {"the calibration screen to close by itself", [&] { return !ravix().coversTheScreen(); }},
      kTrialEndLimit));
  EXPECT_EQ(fileBytes(saved), before) << "the run left on trial was saved";
  const TargetSpot between{0.3 * width, 0.7 * height};
  ASSERT_STEP(person().lookUntil(between, cursorNear(person(), between), 20s));

  // Kept, then confirmed by a look at the trial's target.
  keep = strayUntilOffered();
  ASSERT_TRUE(keep);
  ASSERT_STEP(keepOnTrial(*keep));
  const std::optional<ColourPatch> target = trialTarget();
  ASSERT_TRUE(target) << "the trial's target went before the person looked at it" << journal();
  ASSERT_STEP(person().lookUntil(middleOf(target->box),
                                 {"the calibration screen to close with the run kept",
                                  [&] { return !ravix().coversTheScreen(); }},
                                 30s));
  EXPECT_TRUE(pollUntil([&] { return fileBytes(saved) != before; }, 10s, 100ms))
      << "the confirmed run was not saved" << journal();
}

TEST_F(CalibrationTrialJourney, AFirstCalibrationLeftUnansweredIsMadeAgain) {
  JourneySetup setup;
  setup.ravix.calibrated = false;
  ASSERT_NO_FATAL_FAILURE(begin("first-calibration-retried", setup));
  const QString saved = ravix().profileFolder() + QLatin1Char('/') + kCalibrationFileName;
  ASSERT_FALSE(QFile::exists(saved));
  const int width = person().screenWidth();
  const int height = person().screenHeight();
  CalibratingLooks straying(ravix().dataFolder() + QStringLiteral("/calibration-driver.txt"),
                            topRightAndBottomLeft(width, height), kStrayPix);
  ASSERT_TRUE(straying.started()) << "the calibration driver did not start";
  std::string whyNot;
  ASSERT_TRUE(ravix().openCalibrationScreenByHotKey(&whyNot)) << whyNot;
  const auto offerShown = [&] {
    const auto yellow = largestPatch(person().display(), screen(), kOfferYellow);
    return yellow && yellow->pixels >= kOfferButtonPixels;
  };
  ASSERT_TRUE(pollUntil([&] { return offerShown() || !ravix().coversTheScreen(); }, 180s, 200ms))
      << "waited 180 s for the first calibration to end" << journal();
  ASSERT_TRUE(ravix().coversTheScreen())
      << "the far-off first calibration closed without an offer" << journal();

  // Nobody answers (between the targets the driver gives the eye back to the screen's middle).
  // Ravix's way out of the offer ends after 30 s: with no calibration to go back to, it
  // calibrates again, the screen still up and nothing saved.
  ASSERT_TRUE(pollUntil([&] { return !offerShown() || !ravix().coversTheScreen(); }, 90s, 200ms))
      << "waited 90 s for the unanswered offer to go" << journal();
  EXPECT_TRUE(ravix().coversTheScreen())
      << "the unanswered first calibration ended the calibration screen" << journal();
  EXPECT_FALSE(QFile::exists(saved)) << "the unanswered far-off run was saved";
  EXPECT_TRUE(
      pollUntil([&] { return ravix().logText().contains(QStringLiteral("is calibrated again")); },
                10s, 100ms))
      << "Ravix's log does not say it calibrates again" << journal();
}

}  // namespace
}  // namespace ravix::journeys
