// Tests of the frame thread's click step: which frames may move the cursor and execute the
// click, the cursor held during a blink, and the click of a withdrawn frame.
#include "pipeline/gaze/FrameClickStep.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

class FrameClickStepTest : public ::testing::Test {
 protected:
  FrameClickStepTest()
      : engine_(
            gaze_.ring(), [](double mm) { return mm; }, [](double mm) { return mm; }),
        step_(gaze_, engine_) {
    ClickEngineOptions o;
    o.clickMethod = 1;
    o.blinkPrimaryTime = 5;
    engine_.SetOptions(o);
  }

  // Eyes open, the gaze at a point, every switch on and both eyes calibrated.
  static FrameClickInputs Open(double t) {
    FrameClickInputs in;
    in.imageReady = true;
    in.nowMs = t;
    in.clickMethod = 1;
    in.leftCalibrationValid = in.rightCalibrationValid = true;
    in.leftFound = in.rightFound = true;
    in.trackingState = 2;
    in.eyeControlBox = true;
    return in;
  }
  static FrameClickInputs Closed(double t) {
    FrameClickInputs in = Open(t);
    in.leftFound = in.rightFound = false;
    in.trackingState = 0;
    return in;
  }
  // Runs a closure long enough for a primary click; the reopening frame is left to the test.
  void CloseEyes() {
    step_.Run(Open(0.0));
    step_.Run(Closed(100.0));
    step_.Run(Closed(700.0));
  }

  GazeHistory gaze_;
  ClickEngine engine_;
  FrameClickStep step_;
};

TEST_F(FrameClickStepTest, TheFrameAllowsCursorAndClickOnlyWhenEverythingAgrees) {
  struct Case {
    const char* name;
    void (*change)(FrameClickInputs&);
    bool cursorMove;
    bool click;
  };
  const Case cases[] = {
      {"all on", [](FrameClickInputs&) {}, true, true},
      {"no image", [](FrameClickInputs& in) { in.imageReady = false; }, false, false},
      {"a calibration runs", [](FrameClickInputs& in) { in.calibrationActive = true; }, false,
       false},
      {"the right eye not calibrated",
       [](FrameClickInputs& in) { in.rightCalibrationValid = false; }, false, false},
      {"left eye only, left calibrated",
       [](FrameClickInputs& in) {
         in.eyesToProcess = 0;
         in.rightCalibrationValid = false;
       },
       true, true},
      {"eye control box off", [](FrameClickInputs& in) { in.eyeControlBox = false; }, false, true},
      {"capture off", [](FrameClickInputs& in) { in.captureEnabled = false; }, false, false},
      {"cursor movement off", [](FrameClickInputs& in) { in.cursorMovementEnabled = false; }, false,
       true},
  };
  for (const Case& c : cases) {
    CloseEyes();
    FrameClickInputs in = Open(710.0);
    c.change(in);
    const FrameState out = step_.Run(in);
    EXPECT_EQ(out.pendingClick, kBlinkPrimaryClick) << c.name;
    EXPECT_EQ(out.cursorMove, c.cursorMove) << c.name;
    EXPECT_EQ(out.click, c.click) << c.name;
  }
}

TEST_F(FrameClickStepTest, NoPendingClickClearsTheClickFlag) {
  const FrameState out = step_.Run(Open(0.0));
  EXPECT_EQ(out.pendingClick, kNoClick);
  EXPECT_FALSE(out.click);
  EXPECT_TRUE(out.cursorMove);
}

TEST_F(FrameClickStepTest, AWithdrawnFramesClickGoesWithTheNextFrame) {
  CloseEyes();
  ASSERT_EQ(step_.Run(Open(710.0)).pendingClick, kBlinkPrimaryClick);
  step_.HandOverDone(false);
  const FrameState next = step_.Run(Open(720.0));
  EXPECT_EQ(next.pendingClick, kBlinkPrimaryClick);
  EXPECT_TRUE(next.click);
  step_.HandOverDone(true);
  EXPECT_EQ(step_.Run(Open(730.0)).pendingClick, kNoClick);
}

TEST_F(FrameClickStepTest, InBlinkModeTheCursorStaysWhileTheEyesAreClosed) {
  gaze_.Update({true, true, {100, 100}, {100, 100}, 2, 1, 0.0});
  gaze_.Update({true, true, {300, 300}, {300, 300}, 2, 1, 10.0});
  step_.Run(Closed(20.0));  // the closure starts: the state is still "open" before this frame
  EXPECT_EQ(step_.Run(Closed(30.0)).gaze, (LPoint{100, 100}));
}

}  // namespace
}  // namespace vistrel
