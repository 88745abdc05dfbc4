// Tests of the frame results: the record's Left and Right groups hold the eyes whatever channel
// found them, a lost eye keeps its last values, and the smoothing takes each channel's point as
// the eye of its side, and a device's gaze point is taken as it comes.
#include "FrameResults.h"

#include <gtest/gtest.h>

#include "CImageProc.h"
#include "GazeLinkFakes.h"

namespace vistrel {
namespace {

class FrameResultsTest : public ::testing::Test {
 protected:
  FrameResultsTest() : processor_(clock_, camera_, link_), results_(calibration_, lines_, ".") {}

  // Channel i follows the eye of `side` and found it at the pupil x with the gaze point.
  void Found(int i, EyeSide side, double pupilX, LPoint gaze) {
    EyeChannel& c = processor_.channel(i);
    c.track.side = side;
    c.track.state = kEyeFound;
    c.track.pupil.xPix = pupilX;
    c.track.pupil.radiusMm = 1.5;
    c.track.gazeXPix = gaze.x;
    c.track.gazeYPix = gaze.y;
  }

  ManualProcessClock clock_;
  StillFrameCamera camera_;
  NullCalibrationLink link_;
  CImageProc processor_;
  test::FixedValidityCalibration calibration_{false, true};
  test::SilentOutputLines lines_;
  FrameResults results_;
};

TEST_F(FrameResultsTest, EyeGroupsFollowTheSidesAndALostEyeKeepsItsLastValues) {
  Found(0, kRightEye, 300.0, {10, 20});
  Found(1, kLeftEye, 100.0, {30, 40});
  results_.BuildFrameResult(processor_);
  const FrameResultRecord& r = results_.record();
  EXPECT_TRUE(r.Left.Found);
  EXPECT_EQ(r.Left.Pupil.x, 100.0);
  EXPECT_EQ(r.Left.GazePoint, (LPoint{30, 40}));
  EXPECT_FALSE(r.Left.Calibrated);
  EXPECT_TRUE(r.Right.Found);
  EXPECT_EQ(r.Right.Pupil.x, 300.0);
  EXPECT_TRUE(r.Right.Calibrated);
  EXPECT_EQ(r.Right.PupilDiameter, 3.0);

  processor_.channel(0).track.state = kEyeLost;
  processor_.channel(0).track.pupil.xPix = 999.0;
  processor_.channel(1).track.side = kSideUndetermined;  // fills nothing
  results_.BuildFrameResult(processor_);
  EXPECT_FALSE(r.Right.Found);
  EXPECT_EQ(r.Right.Pupil.x, 300.0);
  EXPECT_FALSE(r.Left.Found);
  EXPECT_EQ(r.Left.Pupil.x, 100.0);
}

TEST_F(FrameResultsTest, SmoothingTakesEachChannelAsTheEyeOfItsSide) {
  Found(0, kRightEye, 300.0, {100, 0});
  Found(1, kLeftEye, 100.0, {300, 0});
  FrameResultOptions options;
  options.smoothingFactor = 1;
  options.eyesToProcess = 0;  // the left eye only
  results_.SetOptions(options);
  results_.UpdateGazeHistory(processor_);
  EXPECT_EQ(results_.gaze().gazePoint(), (LPoint{300, 0}));
  EXPECT_EQ(results_.record().GazePoint, (LPoint{300, 0}));
}

TEST_F(FrameResultsTest, TheDevicesGazePointIsTakenAsItComes) {
  FrameResultOptions options;
  options.smoothingFactor = 65;  // the default; the device has smoothed its point already
  results_.SetOptions(options);
  results_.DeviceGaze(processor_, 640, 256, true);
  results_.DeviceGaze(processor_, 128, 256, true);
  EXPECT_EQ(results_.gaze().gazePoint(), (LPoint{128, 256}));
  EXPECT_EQ(results_.gaze().previousGazePoint(), (LPoint{640, 256}));
  EXPECT_EQ(results_.record().GazePoint, (LPoint{128, 256}));
  const GazeRing& ring = results_.gaze().ring();
  EXPECT_EQ(ring.at(ring.newest()).point, (LPoint{128, 256}));
}

}  // namespace
}  // namespace vistrel
