// The blink and dwell click engine (see ClickEngine.h).
#include "ClickEngine.h"

#include "OptionCodes.h"

namespace vistrel {

ClickEngine::ClickEngine(GazeRing& ring, MmToPix mmToPixX, MmToPix mmToPixY)
    : ring_(ring), mmToPixX_(std::move(mmToPixX)), mmToPixY_(std::move(mmToPixY)) {}

// With bothEyesRequired (and either or both eyes processed) the eyes count as open while either
// one is found, so a closure starts only when both are lost. Without it, losing one eye starts a
// closure. A single-eye setting looks at that eye alone, and any other value counts as closed.
bool ClickEngine::EyesOpen(bool leftFound, bool rightFound) const {
  const bool both = options_.eyesToProcess == kEitherEye || options_.eyesToProcess == kBothEyes;
  if (both && options_.bothEyesRequired) return leftFound || rightFound;
  if (both) return leftFound && rightFound;
  if (options_.eyesToProcess == kLeftEyeOnly) return leftFound;
  if (options_.eyesToProcess == kRightEyeOnly) return rightFound;
  return false;
}

void ClickEngine::UpdateBlinkState(bool leftFound, bool rightFound, double nowMs,
                                   std::optional<LPoint> gaze) {
  ++frameCounter_;
  previousBlinkState_ = blinkState_;
  if (EyesOpen(leftFound, rightFound)) {
    // This is read before the state is overwritten. Only a reopening from state 2 or 3 could
    // click, so only those become a cancelled closure when the window under the gaze is not the
    // one remembered as the eyes closed.
    const bool clicks = blinkState_ == kClosedSecondary || blinkState_ == kClosedCancel;
    blinkState_ = kEyesOpen;
    if (clicks && gaze && WindowUnder(*gaze) != blinkWindow_) blinkState_ = kClosedCancelled;
    return;
  }
  // On the first closed frame the closure's start time and window are taken, and no duration is
  // measured yet.
  if (blinkState_ == kEyesOpen) {
    blinkState_ = kClosedPrimary;
    closureStartMs_ = nowMs;
    closureStartFrame_ = frameCounter_;
    if (gaze) blinkWindow_ = WindowUnder(*gaze);
    return;
  }
  // A paused state stays through closed frames; only eyes found again leave it, by way of the open
  // branch above.
  if (blinkState_ == kBlinkPaused) return;

  // Option times are in tenths of a second, so multiplying by 100 gives milliseconds. Example:
  // primary 5, secondary off, cancel 10 gives t1 500, t2 1500 and t3 2500. A closure of 1200 ms is
  // state 2, and one of 2600 ms is state 4. With secondary off, the cancel time sets the length of
  // the second window.
  const double t1 = options_.blinkPrimaryTime * 100.0;
  const double t2 = t1 + (options_.enableSecondaryClick ? options_.blinkSecondaryTime
                                                        : options_.blinkCancelTime) *
                             100.0;
  const double t3 = t2 + options_.blinkCancelTime * 100.0;
  const double x = nowMs - closureStartMs_;
  closureDurationMs_ = x;
  blinkState_ = x <= t1   ? kClosedPrimary
                : x <= t2 ? kClosedSecondary
                : x <= t3 ? kClosedCancel
                          : kClosedCancelled;
}

void ClickEngine::MarkRestart(int index, int hx, int hy) {
  // Outside any box, and marked: the next dwell starts from the newest sample.
  ring_.at(index) = {0.0, {-1 - hx, -1 - hy}, true};
}

void ClickEngine::UpdateDwellClick(const DwellFrame& frame) {
  pending_ = kNoClick;
  const double dwellMs = options_.dwellTime * 100.0;
  // Half the box in pixels, truncated. For example, 10 mm at 3.8 px/mm is 38 px, so hx is 19 and
  // the box runs from gaze.x-19 up to, but not including, gaze.x+19.
  const int hx = static_cast<int>(mmToPixX_(options_.dwellBoxSizeMm) / 2.0);
  const int hy = static_cast<int>(mmToPixY_(options_.dwellBoxSizeMm) / 2.0);
  const Box box{frame.gaze.x - hx, frame.gaze.y - hy, frame.gaze.x + hx, frame.gaze.y + hy};
  const int n = ring_.newest();
  const int p = GazeRing::Before(n);
  const double t = ring_.at(n).timeMs;
  const bool dwellMethod = options_.clickMethod == kClickMethodDwell;

  // Switching to the dwell method, or a gap between the two newest samples longer than the dwell
  // time, starts a wait of one full dwell time and sets the lock.
  if ((dwellMethod && !wasDwellMethod_) || t - ring_.at(p).timeMs > dwellMs) {
    restartWait_ = true;
    lock_ = true;
    restartTimeMs_ = t + dwellMs;
  }
  wasDwellMethod_ = dwellMethod;

  // While play is off the wait lasts half a dwell time longer. When it ends, the previous sample
  // is marked, so counting starts from the newest.
  if (restartWait_ && t > restartTimeMs_ + (frame.play ? 0.0 : dwellMs / 2.0)) {
    MarkRestart(p, hx, hy);
    restartWait_ = false;
  }
  // The lock holds while the newest sample stays in lockBox_ with play on. Leaving the box while
  // playing sets the restart time to t, so the wait ends on the next later sample.
  if (lock_ && (!lockBox_.contains(ring_.at(n).point) || !frame.play)) {
    MarkRestart(p, hx, hy);
    lock_ = false;
    if (frame.play) restartTimeMs_ = t;
  }
  // No dwell runs while waiting, while locked or while the calibration screen is open, and its
  // window is forgotten.
  if (restartWait_ || lock_ || frame.calibrationScreenOpen) {
    dwellWindow_.reset();
    return;
  }

  dwellProgress_ = 0.0;
  bool complete = false;
  int i = n;
  // Walks back from the newest sample over at most kSize-1 samples. Progress is the age of the
  // oldest unbroken in-box sample divided by the dwell time: with dwell 10 (1000 ms), a sample 600
  // ms old gives 0.6, and one older than 1000 ms completes the dwell.
  for (int steps = 0; steps < GazeRing::kSize - 1; ++steps, i = GazeRing::Before(i)) {
    const GazeSample& s = ring_.at(i);
    if (s.restartMarker || !box.contains(s.point)) break;
    const double e = t - s.timeMs;
    if (e > dwellMs) {
      complete = true;
      break;
    }
    dwellProgress_ = dwellMs > 0.0 ? e / dwellMs : 0.0;
  }
  if (!complete && dwellProgress_ == 0.0) {
    // A dwell begins with this sample; its window is asked once the gaze stays (a gaze on its
    // way asks nothing).
    dwellWindow_.reset();
  } else if (KeepsToItsWindow(frame.gaze, t, p, hx, hy, complete) && complete) {
    dwellWindow_.reset();
    MakeDwellClick(box, t, dwellMs);
  }
  Animate(frame);
}

bool ClickEngine::KeepsToItsWindow(LPoint gaze, double t, int before, int hx, int hy,
                                   bool beforeClick) {
  if (!dwellWindow_) {
    dwellWindowPoint_ = gaze;
    dwellWindow_ = WindowUnder(gaze);
    dwellWindowAskedMs_ = t;
    if (!beforeClick) return true;
  }
  // Between checks, nothing is asked until kWindowCheckMs has passed; a check before a click is
  // always made at once.
  if (!beforeClick && t - dwellWindowAskedMs_ < kWindowCheckMs) return true;
  dwellWindowAskedMs_ = t;
  // Asked where it was asked before: what changed there is the windows, not where the gaze is.
  if (WindowUnder(dwellWindowPoint_) != *dwellWindow_) {
    // Not what the person rested on: a whole dwell on what lies there now, its animation from
    // the start.
    MarkRestart(before, hx, hy);
    dwellProgress_ = 0.0;
    dwellWindow_.reset();
    return false;
  }
  // The stored point follows the gaze and the window is taken again there, so the next check
  // compares at the new point.
  if (!(gaze == dwellWindowPoint_)) {
    dwellWindowPoint_ = gaze;
    dwellWindow_ = WindowUnder(gaze);
  }
  return true;
}

// Clears the progress and the anchor, blanks and hides the animation, and keeps a new dwell from
// starting for one dwell time after t. Only the dwell method also locks on the clicked box and
// plays the sound.
void ClickEngine::MakeDwellClick(const Box& box, double t, double dwellMs) {
  anchored_ = false;
  dwellProgress_ = 0.0;
  if (animation_ != nullptr) {
    animation_->SetValue(0);
    animation_->Hide();
  }
  pending_ = kDwellClick;
  restartWait_ = true;
  restartTimeMs_ = t + dwellMs;
  if (options_.clickMethod != kClickMethodDwell) return;
  lock_ = true;
  lockBox_ = box;
  if (options_.audibleFeedback && sound_) sound_();
}

void ClickEngine::Animate(const DwellFrame& frame) {
  const bool fixed = options_.AC303 || options_.AC304;
  const bool show = dwellProgress_ > 0.4 && options_.clickMethod == kClickMethodDwell &&
                    frame.play && !frame.calibrationScreenOpen && (fixed || options_.AC301);
  if (!show) {
    anchored_ = false;
    if (animation_ != nullptr) animation_->Hide();
    return;
  }
  // The anchor is taken on the first shown frame and kept until the animation is hidden. It is set
  // even without an animation port, so dwellStartPoint still reports it.
  if (fixed && !anchored_) {
    anchor_ = frame.gaze;
    anchored_ = true;
  }
  if (animation_ == nullptr) return;
  animation_->Centre(fixed ? anchor_ : frame.gaze);
  // The ring shrinks from full to empty: progress 0.4 gives 10000, 0.7 gives 5000 and 1.0 gives 0.
  const double value = 1.0 - (dwellProgress_ - 0.4) / 0.6;
  animation_->SetValue(static_cast<std::int32_t>(value * 10000.0));
  animation_->Show();
}

}  // namespace vistrel
