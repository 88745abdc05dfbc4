// Tests of the frame thread's links to the image processing and the clicks: eyesim's frames
// reach the frame's report with the eyes where they are and the found counters, the pass's
// options reach the processor, a blink follows the eyes the processing found, and a still gaze
// makes one dwell click, not one on every later frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EyeChannel.h"
#include "EyesimRun.h"
#include "FrameClicks.h"
#include "FrameImageProcessor.h"
#include "GazeLinkFakes.h"

namespace vistrel {
namespace {

LiveOptions Options() {
  LiveOptions o{};
  o.processing.Processing_SmoothingFactor = 1;
  o.processing.Processing_EyesToProcess = 2;
  o.processing.Processing_MaxProcessTime = 50;
  o.CustomParams_TrackingMoveThresholdPer = 4.0;
  o.clicking.Blink_PrimaryTime = 5;     // 500 ms
  o.clicking.Blink_SecondaryTime = 10;  // 1000 ms
  o.clicking.Blink_CancelTime = 10;
  o.clicking.Dwell_BoxSize = 10;
  o.clicking.Dwell_Time = 10;  // 1000 ms
  return o;
}

// The processor, its frame results and both links over a camera the test fills.
class FrameGazeLinksTest : public ::testing::Test {
 protected:
  FrameGazeLinksTest()
      : processor_(clock_, camera_, link_),
        results_(calibration_, lines_, "."),
        engine_(
            results_.gaze().ring(), [](double mm) { return mm * 4.0; },
            [](double mm) { return mm * 4.0; }),
        processing_(processor_, results_, FeatureFlags{}, false),
        clicks_(
            engine_, results_.gaze(), processing_, FeatureFlags{}, [this] { return nowMs_; },
            [this] { return eyeControl_; }) {
    processing_.UseOptions(options_);
    clicks_.UseOptions(options_);
  }

  void Eyes(bool leftFound, bool rightFound) {
    processor_.channel(0).track.side = kLeftEye;
    processor_.channel(0).track.state = leftFound ? kEyeFound : kEyeLost;
    processor_.channel(1).track.side = kRightEye;
    processor_.channel(1).track.state = rightFound ? kEyeFound : kEyeLost;
  }

  LiveOptions options_ = Options();
  ManualProcessClock clock_;
  StillFrameCamera camera_;
  NullCalibrationLink link_;
  CImageProc processor_;
  test::FixedValidityCalibration calibration_{true, true};
  test::SilentOutputLines lines_;
  FrameResults results_;
  ClickEngine engine_;
  FrameImageProcessor processing_;
  FrameClicks clicks_;
  double nowMs_ = 0.0;
  bool eyeControl_ = false;
};

TEST(FrameImageProcessorTest, EyesimFramesReachTheReportWithTheEyesWhereTheyAre) {
  test::EyesimRun run("fixate 50% 50% 2000\n", 1280, 960);
  test::FixedValidityCalibration calibration{true, true};
  test::SilentOutputLines lines;
  FrameResults results(calibration, lines, ".");
  run.processor().SetFrameOutputs(&results);
  FrameImageProcessor processing(run.processor(), results, FeatureFlags{}, false);
  processing.UseOptions(Options());

  constexpr int kFrames = 25;
  for (int i = 0; i < kFrames; ++i) run.Step(i * 20.0, false);
  FrameReport report;
  processing.FillResults(report);

  EXPECT_EQ(report.frame.trackingState, kTrackingFound);
  EXPECT_EQ(report.densityXPixPerMm, run.processor().scales().densityXPixPerMm);
  // Each mark lies on the pupil of its side within 1.5 pixels of eyesim's truth.
  for (const EyeMark& mark : report.channels) {
    ASSERT_EQ(mark.state, kEyeFound);
    ASSERT_LT(mark.side, 2);
    const EyeTruthRecord& truth = run.lastTruth().side(mark.side);
    EXPECT_NEAR(mark.pupilXPix, truth.pupilXPix, 1.5) << "side " << mark.side;
    EXPECT_NEAR(mark.pupilYPix, truth.pupilYPix, 1.5) << "side " << mark.side;
  }
  EXPECT_NE(report.channels[0].side, report.channels[1].side);

  // The counters count the frames each eye was found in, once: taking them clears them.
  std::int32_t left = 0;
  std::int32_t right = 0;
  processing.TakeFoundCounters(left, right);
  EXPECT_GE(left, kFrames - 3);
  EXPECT_LE(left, kFrames);
  EXPECT_GE(right, kFrames - 3);
  EXPECT_LE(right, kFrames);
  processing.TakeFoundCounters(left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);

  // Processing off: both eyes count as not found.
  processing.MarkEyesNotFound();
  EXPECT_FALSE(processing.EyeFound(kLeftEye));
  EXPECT_FALSE(processing.EyeFound(kRightEye));
  processing.FillResults(report);
  EXPECT_EQ(report.channels[0].state, kEyeLost);
  EXPECT_EQ(report.channels[1].state, kEyeLost);
  run.processor().SetFrameOutputs(nullptr);
}

TEST_F(FrameGazeLinksTest, ThePassesOptionsReachTheProcessorAndTheFeatureFlagItsRadius) {
  options_.processing.Processing_EyesToProcess = 1;
  options_.processing.Processing_MaxProcessTime = 30;
  options_.CustomParams_DoAdditionalProcessing = true;
  options_.CustomParams_TrackingMoveThresholdPer = 7.5;
  FeatureFlags flags;
  flags.AC110 = false;
  FrameImageProcessor processing(processor_, results_, flags, false);
  processing.UseOptions(options_);
  const ImageProcOptions& o = processor_.options();
  EXPECT_EQ(o.eyesToProcess, 1);
  EXPECT_EQ(o.maxProcessTimeMs, 30.0);
  EXPECT_TRUE(o.doAdditionalProcessing);
  EXPECT_EQ(o.trackingMoveThresholdPercent, 7.5);
  EXPECT_FALSE(o.measurePupilRadius);
}

TEST_F(FrameGazeLinksTest, TheReportCarriesTheHeldGazePointWhileTheEyesAreClosed) {
  results_.gaze().Update({true, true, {100, 100}, {100, 100}, 2, 1, 0.0});
  results_.gaze().Update({true, true, {300, 300}, {300, 300}, 2, 1, 10.0});
  FrameReport report;
  processing_.FillResults(report);
  EXPECT_EQ(report.frame.gaze, (LPoint{300, 300}));
  processing_.HoldPreviousGazePoint();
  processing_.FillResults(report);
  EXPECT_EQ(report.frame.gaze, (LPoint{100, 100}));
}

TEST_F(FrameGazeLinksTest, TheBlinkStateFollowsTheEyesTheProcessingFound) {
  struct Step {
    bool left, right;
    double nowMs;
    std::int32_t given;     // the state the frame thread passes in
    std::int32_t expected;  // the state it gets back
  };
  const Step steps[] = {
      {true, true, 0.0, 0, kEyesOpen},
      {false, false, 10.0, 0, kClosedPrimary},
      {false, true, 700.0, 1, kClosedSecondary},  // one eye closed is a closure too
      {true, true, 710.0, 2, kEyesOpen},
      // Parked with the eyes closed: the closure never becomes a click.
      {false, false, 800.0, kBlinkPaused, kBlinkPaused},
      {false, false, 1500.0, kBlinkPaused, kBlinkPaused},
      {true, true, 1510.0, kBlinkPaused, kEyesOpen},
  };
  for (const Step& s : steps) {
    Eyes(s.left, s.right);
    nowMs_ = s.nowMs;
    EXPECT_EQ(clicks_.UpdateBlinkState(s.given), s.expected) << "at " << s.nowMs;
  }
}

TEST_F(FrameGazeLinksTest, AStillGazeMakesOneDwellClickNotOneOnEveryLaterFrame) {
  options_.clicking.Click_Method = 2;
  clicks_.UseOptions(options_);
  eyeControl_ = true;
  for (const bool calibrationScreen : {true, false}) {
    clicks_.SetCalibrationScreenOpen(calibrationScreen);
    std::vector<double> clickTimes;
    const double start = nowMs_;
    for (double t = start; t < start + 4000.0; t += 50.0) {
      results_.gaze().Update({true, true, {400, 300}, {400, 300}, 2, 1, t});
      nowMs_ = t;
      if (clicks_.UpdateDwellClick()) clickTimes.push_back(t);
    }
    if (calibrationScreen) {
      EXPECT_TRUE(clickTimes.empty());
      // Look elsewhere, so the next stare starts a new dwell.
      results_.gaze().Update({true, true, {900, 900}, {900, 900}, 2, 1, start + 4000.0});
      nowMs_ = start + 4000.0;
      clicks_.UpdateDwellClick();
    } else {
      EXPECT_EQ(clickTimes.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace vistrel
