// What the image processor keeps across frames: the found rates of the last two seconds, the
// band of the whole-image search, the focus rings and the distance estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "BandScan.h"
#include "DistanceEstimator.h"
#include "EyeChannel.h"
#include "FocusMeter.h"
#include "FoundRates.h"
#include "TestImage.h"

namespace vistrel {
namespace {

constexpr double kStartMs = 50'000.0;

TEST(FoundRatesTest, RatesCoverTheEarlierFramesOfTheLastTwoSeconds) {
  FoundRateRings rings;
  // First frame: no earlier frame, no rate.
  rings.Advance(kStartMs);
  rings.MarkLeft();
  FoundRateRings::Rates r = rings.Compute(kStartMs, 2000.0);
  EXPECT_EQ(r.left, 0.0);
  // The current frame never counts: two earlier frames, one with the left eye.
  rings.Advance(kStartMs + 10);
  rings.Advance(kStartMs + 20);
  rings.MarkLeft();
  rings.MarkRight();
  r = rings.Compute(kStartMs + 20, 2000.0);
  EXPECT_DOUBLE_EQ(r.left, 0.5);
  EXPECT_DOUBLE_EQ(r.right, 0.0);
  EXPECT_EQ(rings.leftFoundCount(), 2);
  EXPECT_EQ(rings.rightFoundCount(), 1);
  rings.ClearCounters();
  EXPECT_EQ(rings.leftFoundCount(), 0);
}

TEST(FoundRatesTest, FramesOlderThanTwoSecondsNoLongerCount) {
  FoundRateRings rings;
  // 5 s at 20 frames a second: the left eye found during the first 3 s only, the right always.
  for (int i = 0; i < 100; ++i) {
    rings.Advance(kStartMs + 50.0 * i);
    if (i < 60) rings.MarkLeft();
    rings.MarkRight();
  }
  const FoundRateRings::Rates r = rings.Compute(kStartMs + 50.0 * 99, 2000.0);
  EXPECT_DOUBLE_EQ(r.left, 0.0);
  EXPECT_DOUBLE_EQ(r.right, 1.0);
}

TEST(FoundRatesTest, MoreFramesThanTheRingHoldsInTwoSecondsStillGiveARate) {
  // 500 frames a second: every earlier slot of the ring is younger than two seconds; the rate
  // covers all 499 of them instead of dropping to 0 while both eyes are found.
  FoundRateRings rings;
  for (int i = 0; i < 700; ++i) {
    rings.Advance(kStartMs + 2.0 * i);
    rings.MarkLeft();
    if (i % 2 == 0) rings.MarkRight();
  }
  const FoundRateRings::Rates r = rings.Compute(kStartMs + 2.0 * 699, 2000.0);
  EXPECT_DOUBLE_EQ(r.left, 1.0);
  EXPECT_NEAR(r.right, 0.5, 0.002);
}

TEST(FoundRatesTest, MarkingEverySlotFoundGivesRateOne) {
  FoundRateRings rings;
  for (int i = 0; i < 5; ++i) rings.Advance(kStartMs + 10.0 * i);
  rings.SetAllRight();
  EXPECT_DOUBLE_EQ(rings.Compute(kStartMs + 40, 2000.0).right, 1.0);
  EXPECT_DOUBLE_EQ(rings.Compute(kStartMs + 40, 2000.0).left, 0.0);
}

TEST(FoundRatesTest, RatesFollowTheFramesTimesWhateverTheClockDoes) {
  // The rates of each frame against the frames' own history, walked back one by one: while the
  // clock runs forward the ring finds the window's edge by halving, and a clock that stands
  // still, steps back, jumps or gives no time (NaN, infinity) must give the same rates.
  struct Case {
    const char* clock;
    std::vector<double> stepsMs;  // one frame's step after another, repeated
    double windowMs;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {"steady 2 ms", {2.0}, 2000.0},
      {"steady 7 ms, a short window", {7.0}, 100.0},
      {"uneven steps", {1.0, 0.25, 9.0, 3.5, 0.0}, 30.0},
      {"a step back now and then", {3.0, 3.0, -5.0, 3.0, 3.0, 3.0, 3.0}, 20.0},
      {"a jump far ahead", {2.0, 2.0, 2.0, 5000.0, 2.0, 2.0}, 2000.0},
      {"a NaN time now and then", {2.0, nan, 2.0, 2.0, 2.0}, 40.0},
      {"an infinite time now and then", {2.0, 2.0, inf, 2.0, -inf, 2.0}, 40.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    FoundRateRings rings;
    struct Frame {
      double timeMs;
      bool left, right;
    };
    std::vector<Frame> history;
    double nowMs = kStartMs;
    for (int i = 0; i < 1300; ++i) {
      const double step = c.stepsMs[i % c.stepsMs.size()];
      const double timeMs = std::isfinite(step) ? (nowMs += step) : step;
      rings.Advance(timeMs);
      const Frame f{timeMs, i % 3 != 0, i % 7 < 2};
      if (f.left) rings.MarkLeft();
      if (f.right) rings.MarkRight();
      history.push_back(f);
      // The frames before the current one, newest first, while younger than the window; at
      // most the 499 the ring holds besides the current one.
      for (const double atMs : {nowMs, timeMs}) {
        int count = 0;
        int left = 0;
        int right = 0;
        for (int back = 1; back <= std::min<int>(i, FoundRateRings::kSize - 1); ++back) {
          const Frame& earlier = history[history.size() - 1 - back];
          if (atMs - earlier.timeMs >= c.windowMs) break;
          ++count;
          left += earlier.left;
          right += earlier.right;
        }
        const FoundRateRings::Rates r = rings.Compute(atMs, c.windowMs);
        ASSERT_EQ(r.left, count == 0 ? 0.0 : static_cast<double>(left) / count) << "frame " << i;
        ASSERT_EQ(r.right, count == 0 ? 0.0 : static_cast<double>(right) / count) << "frame " << i;
      }
    }
  }
}

TEST(BandScanTest, PassesDownTheImageRestartAlternatelyOffsetByHalfAStep) {
  // 960 rows at 7.76 pixels a millimetre: 123.7 mm, bands of 50 mm.
  BandScan band;
  std::vector<int> tops;
  for (int i = 0; i < 9; ++i) {
    band.Advance(50.0, 7.76, 960);
    tops.push_back(band.topRow());
    EXPECT_GT(band.bottomRow(), band.topRow());
    EXPECT_LE(band.bottomRow(), 960);
  }
  // The first pass starts one step down; later passes restart at 0 and at half a step.
  const std::vector<int> expected = {388, 776, 0, 388, 776, 194, 582, 0, 388};
  EXPECT_EQ(tops, expected);
}

class ChannelStatisticsTest : public ::testing::Test {
 protected:
  ChannelStatisticsTest()
      : throttle_(clock_),
        first_(clock_, throttle_, calibration_, shared_),
        second_(clock_, throttle_, calibration_, shared_) {}

  static void Found(EyeChannel& c, EyeSide side, double glintDistance) {
    c.track.state = kEyeFound;
    c.track.side = side;
    c.result.glint1.xPix = 40.0;
    c.result.glint1.yPix = 40.0;
    c.result.glint2.xPix = 40.0 + glintDistance;
    c.result.glint2.yPix = 40.0;
    c.result.glintDistancePix = glintDistance;
  }

  ManualProcessClock clock_{kStartMs};
  ProcessingThrottle throttle_;
  NullCalibrationLink calibration_;
  SharedEyeState shared_;
  EyeChannel first_;
  EyeChannel second_;
};

TEST_F(ChannelStatisticsTest, FocusIsTheMeanOfTheOtherSamplesOfTheSharperSide) {
  test::TestImage image(120, 80, 20);
  image.Fill(38, 38, 42, 42, 255);  // a sharp glint: a step of 235
  image.Fill(62, 38, 66, 42, 255);
  const ImageScales scales{120, 80, 7.76, 7.76};
  FocusMeter focus;
  Found(first_, kLeftEye, 24.0);
  second_.track.state = kEyeLost;
  focus.Measure(image.view(), scales, first_, second_);
  EXPECT_EQ(FocusMeter::Sharpness(image.view(), scales, first_), 235);
  EXPECT_EQ(focus.focus(), 0.0);  // the current sample never enters its own mean
  focus.Measure(image.view(), scales, first_, second_);
  EXPECT_DOUBLE_EQ(focus.leftFocus(), 23.5);
  EXPECT_DOUBLE_EQ(focus.rightFocus(), 0.0);
  EXPECT_DOUBLE_EQ(focus.focus(), 23.5);
  // An eye without a side adds to neither ring; zero samples stay out of the mean.
  first_.track.side = kSideUndetermined;
  for (int i = 0; i < 3; ++i) focus.Measure(image.view(), scales, first_, second_);
  EXPECT_DOUBLE_EQ(focus.leftFocus(), 23.5);
  EXPECT_DOUBLE_EQ(focus.rightFocus(), 0.0);
}

TEST_F(ChannelStatisticsTest, SharpnessIsTheLargestStepBetweenNeighboursOfTheGlintWindow) {
  // The 3 mm window around a glint at (40, 40) holds columns and rows 29..51 (23 pixels at
  // 7.76 pixels a millimetre): one bright pixel steps from its neighbours only where a pair of
  // neighbours lies inside, at the window's first and last pair of columns as well.
  const ImageScales scales{120, 80, 7.76, 7.76};
  Found(first_, kLeftEye, 0.0);
  struct Case {
    int x, y;
    int sharpness;
  };
  const Case cases[] = {{40, 40, 120}, {29, 40, 120}, {28, 40, 0},   {51, 40, 120},
                        {52, 40, 0},   {45, 29, 120}, {45, 28, 0},   {45, 51, 120},
                        {45, 52, 0},   {30, 33, 120}, {50, 47, 120}, {35, 60, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bright pixel at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    test::TestImage image(120, 80, 100);
    image.Set(c.x, c.y, 220);
    EXPECT_EQ(FocusMeter::Sharpness(image.view(), scales, first_), c.sharpness);
  }
}

TEST_F(ChannelStatisticsTest, DistanceFollowsTheGlintDistanceAgainstItsReference) {
  DistanceEstimator d;
  DistanceEstimator::Inputs in;
  in.leftFoundRate = 1.0;
  Found(first_, kLeftEye, 23.0);
  second_.track.state = kEyeLost;
  // No reference yet (no calibration, no focus): absent.
  d.Update(in, first_, second_);
  EXPECT_EQ(d.distance(), DistanceEstimator::kAbsent);
  // The first sharp frame anchors the reference: no change.
  in.leftFocus = 20.0;
  d.Update(in, first_, second_);
  EXPECT_DOUBLE_EQ(d.distance(), 0.0);
  // Closer to the camera the glints move apart: -20 per pixel.
  first_.result.glintDistancePix = 24.0;
  d.Update(in, first_, second_);
  EXPECT_DOUBLE_EQ(d.distance(), -20.0);
  // A calibration makes its mean glint distance the reference.
  in.calibrationActive = true;
  for (double g : {22.0, 23.0, 24.0}) {
    first_.result.glintDistancePix = g;
    d.Update(in, first_, second_);
  }
  in.calibrationActive = false;
  first_.result.glintDistancePix = 22.0;
  d.Update(in, first_, second_);
  EXPECT_DOUBLE_EQ(d.leftReference(), 23.0);
  EXPECT_DOUBLE_EQ(d.distance(), 20.0);
}

TEST_F(ChannelStatisticsTest, ACalibrationWithoutSamplesOfASideKeepsThatSidesReference) {
  DistanceEstimator d;
  DistanceEstimator::Inputs in;
  in.leftFoundRate = 1.0;
  in.leftFocus = 20.0;
  Found(first_, kLeftEye, 23.0);
  second_.track.state = kEyeLost;
  d.Update(in, first_, second_);
  ASSERT_DOUBLE_EQ(d.leftReference(), 23.0);
  first_.track.state = kEyeLost;
  in.calibrationActive = true;
  d.Update(in, first_, second_);
  in.calibrationActive = false;
  d.Update(in, first_, second_);
  EXPECT_DOUBLE_EQ(d.leftReference(), 23.0);
  EXPECT_TRUE(std::isfinite(d.distance()));
}

TEST_F(ChannelStatisticsTest, AnEyeWithoutASideCountsAsTheRightEyeForTheDistance) {
  DistanceEstimator d;
  DistanceEstimator::Inputs in;
  in.rightFoundRate = 0.5;
  in.rightFocus = 10.0;
  Found(first_, kSideUndetermined, 23.0);
  second_.track.state = kEyeLost;
  d.Update(in, first_, second_);
  EXPECT_DOUBLE_EQ(d.rightReference(), 23.0);
  EXPECT_DOUBLE_EQ(d.rightDelta(), 0.0);
  EXPECT_EQ(d.leftDelta(), DistanceEstimator::kAbsent);
  EXPECT_DOUBLE_EQ(d.distance(), 0.0);
}

}  // namespace
}  // namespace vistrel
