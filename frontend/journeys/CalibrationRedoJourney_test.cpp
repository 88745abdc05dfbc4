// A person whose look strays at two targets of a calibration (300 px aside) is told: Ravix shows
// the score picture with an offer, by gaze, to calibrate again or keep the run, and meanwhile
// keeps the calibration in force that the person had, so the cursor still follows their gaze as
// before and the saved calibration is untouched. The person dwells on "Calibrate again", looks at
// every target this time, and ends with a calibration within a degree between the targets.
//
// It plays two calibrations in real time, so it needs the machine to itself (RUN_SERIAL), as the
// journeys' calibration fixture does: about 90 s.
#include <chrono>
#include <cstdint>

#include "CalibrationSteps.h"
#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::ColourPatch;
using eyesim::journey::largestPatch;
using eyesim::journey::pollUntil;

// How far the person's look strays at the two targets.
constexpr int kAwayPix = 300;
// The calibration this journey ends with: within a degree between the targets, as the journeys'
// own calibration is.
constexpr double kMaxErrorDeg = 1.0;

TargetSpot centreOf(const PixelRect& r) {
  return {r.xPix + r.widthPix / 2.0, r.yPix + r.heightPix / 2.0};
}

TEST_F(GazeJourney, APoorCalibrationIsToldAndRedoneByGazeWhileTheOldOneStaysInForce) {
  ASSERT_NO_FATAL_FAILURE(begin("calibration-redo", JourneySetup{}));
  const QString saved = ravix().profileFolder() + QLatin1Char('/') + kCalibrationFileName;
  const QByteArray before = fileBytes(saved);
  ASSERT_FALSE(before.isEmpty()) << "the journey's calibration is missing";
  const QString looks = ravix().dataFolder() + QStringLiteral("/calibration-driver.txt");
  const int width = person().screenWidth();
  const int height = person().screenHeight();
  const PixelRect screen{0, 0, width, height};
  const PixelRect leftHalf{0, 0, width / 2, height};
  const PixelRect rightHalf{width / 2, 0, width - width / 2, height};

  // The nine targets stand at 10, 50 and 90 % of the screen: the look strays at the top right
  // and the bottom left one.
  std::optional<ColourPatch> redo;
  std::optional<ColourPatch> keep;
  {
    CalibratingLooks straying(looks,
                              {QStringLiteral("%1,%2").arg(0.9 * width).arg(0.1 * height),
                               QStringLiteral("%1,%2").arg(0.1 * width).arg(0.9 * height)},
                              kAwayPix);
    ASSERT_TRUE(straying.started()) << "the calibration driver did not start";
    std::string whyNot;
    ASSERT_TRUE(ravix().openCalibrationScreenByHotKey(&whyNot)) << whyNot;
    const bool offered = pollUntil(
        [&] {
          redo = largestPatch(person().display(), leftHalf, kOfferYellow);
          keep = largestPatch(person().display(), rightHalf, kOfferYellow);
          return (redo && redo->pixels >= kOfferButtonPixels && keep &&
                  keep->pixels >= kOfferButtonPixels) ||
                 !ravix().coversTheScreen();
        },
        180s, 200ms);
    ASSERT_TRUE(offered) << "waited 180 s for the calibration to end" << journal();
    ASSERT_TRUE(ravix().coversTheScreen() && redo && keep)
        << "the calibration the person's look strayed in closed without a word" << journal();
  }
  // Until the person answers, the calibration they had stays in force: the saved one is as it was
  // and the cursor follows their gaze as closely as before, at a point between the targets.
  EXPECT_EQ(fileBytes(saved), before) << "the poor calibration was saved before the answer";
  const TargetSpot between{0.3 * width, 0.7 * height};
  ASSERT_STEP(person().lookUntil(between, cursorNear(person(), between), 20s));
  ASSERT_TRUE(ravix().coversTheScreen()) << "a dwell beside the offer's buttons ended it";

  // Calibrate again, by gaze; this time the person looks at every target. A busy machine may make
  // their looks come late, and Ravix then offers again: they calibrate again, up to three times.
  for (int run = 1;; ++run) {
    CalibratingLooks looking(looks);
    ASSERT_TRUE(looking.started()) << "the calibration driver did not start";
    ASSERT_STEP(person().lookUntil(centreOf(redo->box),
                                   {"the calibration to start again (the offer to go)",
                                    [&] {
                                      const auto yellow =
                                          largestPatch(person().display(), screen, kOfferYellow);
                                      return !yellow || yellow->pixels < kOfferButtonPixels;
                                    }},
                                   30s));
    bool offeredAgain = false;
    const bool ended = pollUntil(
        [&] {
          redo = largestPatch(person().display(), leftHalf, kOfferYellow);
          offeredAgain = redo && redo->pixels >= kOfferButtonPixels;
          return offeredAgain || (!ravix().coversTheScreen() && fileBytes(saved) != before);
        },
        180s, 200ms);
    ASSERT_TRUE(ended) << "waited 180 s for calibration " << run + 1 << " to be saved" << journal();
    if (!offeredAgain) break;
    ASSERT_LT(run, 3) << "every calibration was offered again" << journal();
    std::printf("calibration %d was offered again: the person calibrates again\n", run + 1);
  }
  ASSERT_TRUE(pollUntil([&] { return ravix().showsOnlyItsHotSpots(); }, 60s, 100ms))
      << "the calibration screen and the toolbar out after it did not go" << journal();
  std::string whyNot;
  std::string report;
  const auto worst = worstBetweenTargetsDeg("after calibrating again", &whyNot, &report);
  ASSERT_TRUE(worst) << whyNot;
  std::printf("%s", report.c_str());
  EXPECT_LT(*worst, kMaxErrorDeg) << report;
}

}  // namespace
}  // namespace ravix::journeys
