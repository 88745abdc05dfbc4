// The frame thread's blink and dwell clicks (see FrameClicks.h).
#include "FrameClicks.h"

#include "EyeChannel.h"

namespace vistrel {

// A field-by-field copy; the AC30x flags come from the feature flags, not from the options block.
ClickEngineOptions MakeClickEngineOptions(const LiveOptions& options, const FeatureFlags& flags) {
  const ClickingOptions& c = options.clicking;
  ClickEngineOptions e;
  e.clickMethod = c.Click_Method;
  e.audibleFeedback = c.Click_AudibleFeedback;
  e.blinkPrimaryTime = c.Blink_PrimaryTime;
  e.blinkSecondaryTime = c.Blink_SecondaryTime;
  e.blinkCancelTime = c.Blink_CancelTime;
  e.enableSecondaryClick = c.Blink_EnableSecondaryClick;
  e.bothEyesRequired = c.Blink_BothEyesRequired;
  e.dwellBoxSizeMm = c.Dwell_BoxSize;
  e.dwellTime = c.Dwell_Time;
  e.eyesToProcess = options.processing.Processing_EyesToProcess;
  e.AC301 = flags.AC301;
  e.AC303 = flags.AC303;
  e.AC304 = flags.AC304;
  return e;
}

void FrameClicks::UseOptions(const LiveOptions& options) {
  engine_.SetOptions(MakeClickEngineOptions(options, flags_));
}

// Pause runs only once per pause, because the engine is already paused afterwards.
// UpdateBlinkState then keeps state 5 until the eyes are found again.
std::int32_t FrameClicks::UpdateBlinkState(std::int32_t blinkState) {
  // A closure that was in progress when the thread parked never ends in a click.
  if (blinkState == kBlinkPaused && engine_.blinkState() != kBlinkPaused) engine_.Pause();
  // The gaze point is passed so that a closure remembers the window under it.
  engine_.UpdateBlinkState(eyes_.EyeFound(kLeftEye), eyes_.EyeFound(kRightEye), nowMs_(),
                           gaze_.gazePoint());
  return engine_.blinkState();
}

bool FrameClicks::UpdateDwellClick() {
  // An empty eyeControl counts as off. The calibration flag is atomic because it may be set from
  // any thread.
  engine_.UpdateDwellClick(
      DwellFrame{gaze_.gazePoint(), eyeControl_ && eyeControl_(), calibrationScreenOpen_.load()});
  // True only on the frame that completes a dwell.
  return engine_.pendingClick() == kDwellClick;
}

void FrameClicks::FillResults(FrameReport& report) const {
  report.frame.dwellProgress = engine_.dwellProgress();
  report.frame.dwellStartPoint = engine_.dwellStartPoint();
}

}  // namespace vistrel
