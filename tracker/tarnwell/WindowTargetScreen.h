// Tarnwell's target window as the calibration thread sees it: each call is carried over to the
// window's own thread; ShowTarget waits there for the target's arrival, or for Stop (the user
// pressed Escape, or the program is ending), so the calibration thread never waits on a window
// that is gone.
//
// Threads: ShowTarget, SetSampling and Cancelled on the calibration thread; Stop on any thread.
// The window outlives this object, and this object outlives the calibration thread.
#pragma once

#include <atomic>

#include "TarnwellCalibration.h"

namespace tarnwell {

class TarnwellWindow;

class WindowTargetScreen final : public TargetScreen {
 public:
  explicit WindowTargetScreen(TarnwellWindow& window) : window_(window) {}

  void ShowTarget(std::int32_t xPix, std::int32_t yPix) override;
  void SetSampling(bool sampling) override;
  bool Cancelled() const override { return stopped_.load(); }

  // The calibration is to stop: a waiting ShowTarget returns, Cancelled() is true from now on.
  void Stop() { stopped_ = true; }

 private:
  TarnwellWindow& window_;
  std::atomic<bool> stopped_{false};
};

}  // namespace tarnwell
