// The frame thread's click step (see FrameClickStep.h).
#include "pipeline/gaze/FrameClickStep.h"

namespace vistrel {

FrameState FrameClickStep::Run(const FrameClickInputs& in) {
  FrameState out;
  out.imageReady = in.imageReady;
  if (in.imageReady) {
    out.cursorMove = in.cursorMovementEnabled;
    out.click = in.clickingEnabled;
    // In blink mode the cursor stays where it was while the eyes are closed.
    const std::int32_t blink = engine_.blinkState();
    if (in.processingEnabled && in.clickMethod == 1 && blink != kEyesOpen &&
        blink != kBlinkPaused) {
      gaze_.HoldPreviousPoint();
    }
    bool calibrated = false;
    // Case 0 needs the left calibration, case 1 the right, and any other value needs both.
    switch (in.eyesToProcess) {
      case 0:
        calibrated = in.leftCalibrationValid;
        break;
      case 1:
        calibrated = in.rightCalibrationValid;
        break;
      default:
        calibrated = in.leftCalibrationValid && in.rightCalibrationValid;
        break;
    }
    if (in.calibrationActive || !calibrated) out.cursorMove = out.click = false;
  }
  // These two tests apply even without an image, so either one can clear the flags of any
  // iteration.
  if (!in.eyeControlBox) out.cursorMove = false;
  if (!in.captureEnabled || !in.processingEnabled) out.cursorMove = out.click = false;

  // The blink state is updated on every iteration, image or not, and before the click decision
  // reads it.
  engine_.UpdateBlinkState(in.leftFound, in.rightFound, in.nowMs);
  const DwellFrame dwell{gaze_.gazePoint(), in.eyeControlBox, in.calibrationScreenOpen};
  const PendingClick pending = engine_.DecideClick(dwell);
  // The click flag survives only on a frame that has a pending click.
  if (pending == kNoClick) out.click = false;

  out.gaze = gaze_.gazePoint();
  out.pendingClick = pending;
  out.blinkState = engine_.blinkState();
  out.previousBlinkState = engine_.previousBlinkState();
  out.dwellProgress = engine_.dwellProgress();
  out.dwellStartPoint = engine_.dwellStartPoint();
  out.trackingState = in.trackingState;
  out.focus = in.focus;
  out.distanceCm = in.distanceCm;
  return out;
}

}  // namespace vistrel
