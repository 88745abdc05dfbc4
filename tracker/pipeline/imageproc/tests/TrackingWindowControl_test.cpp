// The tracking-window control: when the camera's window around the eyes is switched on, off and
// moved, with a camera that counts what it is asked.
#include "TrackingWindowControl.h"

#include <gtest/gtest.h>

#include "EyeChannel.h"

namespace vistrel {
namespace {

// Stands in for the camera: it counts the SetCameraRate and MoveTrackingWindow calls it receives,
// and its public fields let each test set the device kind, window capability and window state
// before calling the control.
class CountingCamera final : public CameraLink {
 public:
  DeviceKind Kind() const override { return kind; }
  bool WindowCapable() const override { return windowCapable; }
  bool DeviceProcesses() const override { return false; }
  ImageView Frame() const override { return {}; }
  double FrameTimeMs() const override { return 0.0; }
  TrackingWindowState& TrackingWindow() override { return window; }
  bool SetCameraRate() override {
    ++rateCalls;
    return true;
  }
  bool MoveTrackingWindow() override {
    ++moveCalls;
    return true;
  }
  bool GetNewImage() override { return true; }
  const SondrelFrameData* DeviceFrame() const override { return nullptr; }

  DeviceKind kind = kDeviceFlyCapture;
  bool windowCapable = true;
  TrackingWindowState window;
  int rateCalls = 0;
  int moveCalls = 0;
};

class TrackingWindowTest : public ::testing::Test {
 protected:
  // The throttle and both channels take references to members declared above them, so clock_,
  // throttle_, calibration_ and shared_ must stay declared before first_ and second_. Both
  // channels share all four.
  TrackingWindowTest()
      : throttle_(clock_),
        first_(clock_, throttle_, calibration_, shared_),
        second_(clock_, throttle_, calibration_, shared_) {
    // A 1280 x 960 frame at the test images' pixel density.
    in_.widthPix = 1280;
    in_.heightPix = 960;
    in_.densityXPixPerMm = 7.76;
  }

  // Sets only what the window control reads from a channel: its state, its side and its pupil
  // centre.
  static void Eye(EyeChannel& c, EyeState state, EyeSide side, double x, double y) {
    c.track.state = state;
    c.track.side = side;
    c.track.pupil.xPix = x;
    c.track.pupil.yPix = y;
  }
  void Control() { ControlTrackingWindow(in_, first_, second_, camera_); }

  ManualProcessClock clock_{1000.0};
  ProcessingThrottle throttle_;
  NullCalibrationLink calibration_;
  SharedEyeState shared_;
  EyeChannel first_;
  EyeChannel second_;
  TrackingWindowInputs in_;
  CountingCamera camera_;
};

// A rate of exactly 0.4 leaves the window off. With 0.75 it switches on through one SetCameraRate
// call, and its centre row lands at 462, nearer the first eye's 460 than the second eye's 470.
TEST_F(TrackingWindowTest, SwitchesOnWhenAFoundEyesRateIsAbove04) {
  Eye(first_, kEyeFound, kLeftEye, 890.0, 460.0);
  Eye(second_, kEyeFound, kRightEye, 390.0, 470.0);
  in_.firstRate = 0.4;
  in_.secondRate = 0.4;
  Control();
  EXPECT_FALSE(camera_.window.active);
  EXPECT_EQ(camera_.rateCalls, 0);
  in_.firstRate = 0.75;
  in_.secondRate = 0.25;
  Control();
  EXPECT_TRUE(camera_.window.active);
  EXPECT_EQ(camera_.rateCalls, 1);
  EXPECT_EQ(camera_.window.centreYPix, 462.0);  // weighted by the rates
}

// The rates keep their default values here. Switching off takes a rate call and never a move.
TEST_F(TrackingWindowTest, SwitchesOffWhenBothRatesAreZeroEvenWithAnEyeFound) {
  camera_.window.active = true;
  Eye(first_, kEyeFound, kLeftEye, 890.0, 460.0);
  Eye(second_, kEyeLost, kRightEye, 390.0, 470.0);
  Control();
  EXPECT_FALSE(camera_.window.active);
  EXPECT_EQ(camera_.rateCalls, 1);
  EXPECT_EQ(camera_.moveCalls, 0);
}

TEST_F(TrackingWindowTest, WithOneEyeInUseTheWindowWaitsForThatEye) {
  struct Case {
    const char* name;
    int eyesToProcess;
    bool on;
  };
  // Only the first eye (left, found) can turn the window on. Choice 0 follows it, choice 1 waits
  // for the right eye, which is still searching, choice 3 accepts either eye, and an unknown value
  // keeps the window off.
  const Case cases[] = {
      {"left eye in use, found", 0, true},
      {"right eye in use, not found", 1, false},
      {"both eyes", 3, true},
      {"unknown choice", 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh camera for each case, so its counters and window start at zero. The channels are
    // reused, and Eye resets them.
    CountingCamera camera;
    Eye(first_, kEyeFound, kLeftEye, 890.0, 460.0);
    Eye(second_, kEyeSearching, kRightEye, 390.0, 470.0);
    in_.eyesToProcess = c.eyesToProcess;
    in_.firstRate = 0.9;
    in_.secondRate = 0.0;
    ControlTrackingWindow(in_, first_, second_, camera);
    EXPECT_EQ(camera.window.active, c.on);
    EXPECT_EQ(camera.rateCalls, c.on ? 1 : 0);
  }
}

TEST_F(TrackingWindowTest, ACameraWithoutAWindowIsLeftAlone) {
  // Without window capability, the control neither switches the window on nor calls the camera,
  // even with a found eye at full rate.
  camera_.windowCapable = false;
  Eye(first_, kEyeFound, kLeftEye, 890.0, 460.0);
  in_.firstRate = 1.0;
  Control();
  EXPECT_FALSE(camera_.window.active);
  EXPECT_EQ(camera_.rateCalls + camera_.moveCalls, 0);
}

TEST_F(TrackingWindowTest, AnActiveBandFollowsTheEyesUnlessTheCameraIsSettling) {
  camera_.window.active = true;
  Eye(first_, kEyeFound, kLeftEye, 890.0, 460.0);
  Eye(second_, kEyeFound, kRightEye, 390.0, 470.0);
  in_.firstRate = 1.0;
  in_.secondRate = 1.0;
  // With equal rates, the centre row is the midpoint of 460 and 470. Two settling frames hold back
  // the next move, but forceUpdate makes it happen anyway.
  Control();
  EXPECT_EQ(camera_.moveCalls, 1);
  EXPECT_EQ(camera_.window.centreYPix, 465.0);
  camera_.window.settlingFrames = 2;
  Control();
  EXPECT_EQ(camera_.moveCalls, 1);
  camera_.window.forceUpdate = true;
  Control();
  EXPECT_EQ(camera_.moveCalls, 2);
}

TEST_F(TrackingWindowTest, ASumixWindowMovesOnlyWhenThePupilsNearItsEdges) {
  camera_.kind = kDeviceSumix;
  // The window is already active, with its area given by the aggregate in the camera's field
  // order.
  camera_.window = {true, 0.0, 0.0, 300, 300, 700, 400, 700, 16, 16, 0, false};
  Eye(first_, kEyeFound, kLeftEye, 890.0, 460.0);
  Eye(second_, kEyeFound, kRightEye, 390.0, 470.0);
  in_.firstRate = 1.0;
  in_.secondRate = 1.0;
  in_.moveThresholdPercent = 4.0;  // 51 columns, 38 rows
  Control();
  // The centre column is 640, the midpoint of 890 and 390. It is updated even though no move is
  // sent.
  EXPECT_EQ(camera_.window.centreXPix, 640.0);
  EXPECT_EQ(camera_.moveCalls, 0);  // both pupils well inside 300..999 x 300..699
  Eye(second_, kEyeFound, kRightEye, 340.0, 470.0);
  Control();
  // The pupil at 340 lies 40 columns from the left edge at 300, inside the 51-column margin.
  EXPECT_EQ(camera_.moveCalls, 1);  // within 51 columns of the left edge
  // Mirrored camera coordinates: x becomes 1280 - x, so a pupil at 930 lies at 350 there, within
  // 51 columns of the window's left edge, while unmirrored it is 69 columns from the right edge.
  Eye(second_, kEyeFound, kRightEye, 400.0, 470.0);
  Eye(first_, kEyeFound, kLeftEye, 930.0, 460.0);
  Control();
  EXPECT_EQ(camera_.moveCalls, 1);
  in_.mirrorX = true;
  Control();
  EXPECT_EQ(camera_.moveCalls, 2);
}

}  // namespace
}  // namespace vistrel
