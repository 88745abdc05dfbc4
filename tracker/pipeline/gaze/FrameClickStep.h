// The frame thread's part between the image processing and the hand-over of a frame: which of
// cursor move and click this frame allows (options, calibration, eye control), the cursor held
// still while the eyes are closed in blink mode, the blink state, the click decision, and the
// copy of the results that goes to the window with the frame. After the hand-over the frame
// thread reports whether it was delivered, so that a click of a withdrawn frame is not lost.
//
// Ownership: uses the gaze history and the click engine given to it.
// Threads: frame thread only.
#pragma once

#include <cstdint>

#include "pipeline/gaze/ClickEngine.h"
#include "pipeline/gaze/FrameState.h"
#include "pipeline/gaze/GazeHistory.h"

namespace vistrel {

// What the frame thread knows of this iteration.
struct FrameClickInputs {
  bool imageReady = false;  // a frame was grabbed
  double nowMs = 0.0;       // GetTimeMs
  // Processing options.
  bool captureEnabled = true;
  bool processingEnabled = true;
  bool cursorMovementEnabled = true;
  bool clickingEnabled = true;
  std::int32_t eyesToProcess = 2;
  std::int32_t clickMethod = 0;
  // The calibration engine.
  bool calibrationActive = false;
  bool leftCalibrationValid = false;
  bool rightCalibrationValid = false;
  // The image processor (after ProcessFrame; with processing off both eyes count as lost).
  bool leftFound = false;
  bool rightFound = false;
  std::int32_t trackingState = 0;
  double focus = 0.0;
  double distanceCm = 0.0;
  // The user interface.
  bool eyeControlBox = false;  // the main dialog's "Enable Eye Control" check box
  bool calibrationScreenOpen = false;
};

class FrameClickStep {
 public:
  FrameClickStep(GazeHistory& gaze, ClickEngine& engine) : gaze_(gaze), engine_(engine) {}

  // One iteration: the flags, the blink hold, the blink state and the click decision. Returns
  // the copy that goes with the frame.
  FrameState Run(const FrameClickInputs& in);

  // After the hand-over: delivered false when it timed out and was withdrawn.
  void HandOverDone(bool delivered) { engine_.HandOverDone(delivered); }

 private:
  GazeHistory& gaze_;
  ClickEngine& engine_;
};

}  // namespace vistrel
