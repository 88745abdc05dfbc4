// The click engine follows, once a frame on the frame thread, what the user's eyes do towards a
// click: the blink state machine (the eyes closed longer than a natural blink, reopened in time)
// and the dwell detector (the gaze resting inside a small box for the dwell time). The frame
// thread makes the frame's one click decision from the blink states and the dwell result
// (FrameThread::DecideClick); the window that receives the frame executes it. The dwell detector
// also drives the dwell animation and plays the click sound of a dwell click.
//
// A dwell clicks only the window it rested on: the top-level window under the gaze is asked as a
// dwell begins, every kWindowCheckMs while it runs and before its click, each time where it was
// asked the time before; when another lies there (one appeared over the point, was raised or
// moved there, or went), the dwell begins again from the newest sample, and its animation with
// it. A gaze that moves within the dwell's box onto the window beside changes nothing.
//
// Ownership: uses the gaze ring, the animation and the sound given to it, which must outlive it.
// Threads: frame thread only (or the user-interface thread while the frame thread is parked).
// The receiving window reads the results during the frame thread's synchronous hand-off.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "BlinkState.h"
#include "GazeHistory.h"
#include "OptionCodes.h"

namespace vistrel {

enum PendingClick : std::int32_t {
  kNoClick = 0,
  kBlinkPrimaryClick = 1,
  kBlinkSecondaryClick = 2,
  kDwellClick = 3,
};

// The options the engine reads (times in tenths of a second, sizes in millimetres).
struct ClickEngineOptions {
  std::int32_t clickMethod = kClickMethodNone;  // Click_Method (ClickMethod)
  bool audibleFeedback = false;                 // Click_AudibleFeedback
  std::int32_t blinkPrimaryTime = 5;
  std::int32_t blinkSecondaryTime = 10;
  std::int32_t blinkCancelTime = 10;
  bool enableSecondaryClick = false;
  bool bothEyesRequired = false;
  std::int32_t dwellBoxSizeMm = 10;
  std::int32_t dwellTime = 10;
  std::int32_t eyesToProcess = kEitherEye;  // Processing_EyesToProcess (EyesToProcess)
  bool AC301 = true;                        // the animation follows the gaze
  bool AC303 = false;                       // the animation stays where it began
  bool AC304 = false;                       // likewise, and the click goes where the dwell began
};

// Where the dwell detector shows its progress. Every call may wait a little (at most 50 ms) for
// the user-interface thread; a window that does not exist ignores them.
class DwellAnimationPort {
 public:
  virtual ~DwellAnimationPort() = default;
  virtual void Centre(LPoint point) = 0;
  // value x 10000, integer part: 10000 is the full ring, 0 nothing.
  virtual void SetValue(std::int32_t valueTimes10000) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// What the dwell detector reads besides the ring.
struct DwellFrame {
  LPoint gaze{};                       // the current gaze point
  bool play = true;                    // eye control on (the main dialog's Play/Pause)
  bool calibrationScreenOpen = false;  // the calibration target screen is shown
};

class ClickEngine {
 public:
  // Converts a length in millimetres to screen pixels horizontally and vertically (the
  // exchange library's display conversions).
  using MmToPix = std::function<double(double mm)>;
  using ClickSound = std::function<void()>;
  // The top-level window at a screen point (0 for none); asked on the engine's thread.
  using WindowAt = std::function<std::uint64_t(LPoint screen)>;

  // How often (tracker time) a running dwell asks which window lies under it.
  static constexpr double kWindowCheckMs = 100.0;

  ClickEngine(GazeRing& ring, MmToPix mmToPixX, MmToPix mmToPixY);

  void SetOptions(const ClickEngineOptions& options) { options_ = options; }
  const ClickEngineOptions& options() const { return options_; }
  void SetAnimation(DwellAnimationPort* animation) { animation_ = animation; }
  void SetClickSound(ClickSound sound) { sound_ = std::move(sound); }
  // Without it no window is watched.
  void SetWindowAt(WindowAt windowAt) { windowAt_ = std::move(windowAt); }

  // The blink state machine: previous state := state, then the new state from the eyes' found
  // flags at nowMs. Each time window includes its end (closed exactly T1 is still state 1).
  // With the gaze point given, a closure remembers the window under it as the eyes close; eyes
  // that reopen on another window there (one came while they were closed, unseen) count as a
  // cancelled closure for that frame (state 4), so the blink clicks nothing.
  void UpdateBlinkState(bool leftFound, bool rightFound, double nowMs,
                        std::optional<LPoint> gaze = std::nullopt);
  // The frame thread parks: both states become 5.
  void Pause() { blinkState_ = previousBlinkState_ = kBlinkPaused; }

  // The dwell detector: pending click 3 when this frame completes a dwell, otherwise none;
  // updates the dwell progress and the animation.
  void UpdateDwellClick(const DwellFrame& frame);

  std::int32_t blinkState() const { return blinkState_; }
  std::int32_t previousBlinkState() const { return previousBlinkState_; }
  double closureDurationMs() const { return closureDurationMs_; }
  // kDwellClick when the last UpdateDwellClick completed a dwell, otherwise kNoClick.
  PendingClick pendingClick() const { return pending_; }
  double dwellProgress() const { return dwellProgress_; }
  // Where the fixed-position animation began (the dwell start point).
  LPoint dwellStartPoint() const { return anchor_; }
  bool restartWaiting() const { return restartWait_; }
  bool locked() const { return lock_; }

 private:
  struct Box {
    int left, top, right, bottom;
    bool contains(LPoint p) const {
      return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }
  };
  bool EyesOpen(bool leftFound, bool rightFound) const;
  void MarkRestart(int index, int hx, int hy);
  void MakeDwellClick(const Box& box, double t, double dwellMs);
  // Whether the dwell running at `gaze` still lies on the window it began on (asked when due, or
  // always with `beforeClick`). When not, it begins again from the newest sample.
  bool KeepsToItsWindow(LPoint gaze, double t, int before, int hx, int hy, bool beforeClick);
  std::uint64_t WindowUnder(LPoint gaze) const { return windowAt_ ? windowAt_(gaze) : 0; }
  void Animate(const DwellFrame& frame);

  GazeRing& ring_;
  MmToPix mmToPixX_;
  MmToPix mmToPixY_;
  ClickEngineOptions options_;
  DwellAnimationPort* animation_ = nullptr;
  ClickSound sound_;
  WindowAt windowAt_;
  // The window under the gaze as the eyes closed.
  std::uint64_t blinkWindow_ = 0;
  // The window the running dwell began on, and when it was last asked (none: no dwell runs).
  std::optional<std::uint64_t> dwellWindow_;
  LPoint dwellWindowPoint_{};  // where dwellWindow_ was asked
  double dwellWindowAskedMs_ = 0.0;

  std::int32_t blinkState_ = kEyesOpen;
  std::int32_t previousBlinkState_ = kEyesOpen;
  double closureStartMs_ = 0.0;
  double closureDurationMs_ = 0.0;
  std::int64_t frameCounter_ = 0;
  std::int64_t closureStartFrame_ = 0;

  PendingClick pending_ = kNoClick;
  bool restartWait_ = false;
  double restartTimeMs_ = 0.0;
  bool lock_ = false;
  Box lockBox_{0, 0, 0, 0};
  double dwellProgress_ = 0.0;
  bool wasDwellMethod_ = false;
  bool anchored_ = false;
  LPoint anchor_{};
};

}  // namespace vistrel
