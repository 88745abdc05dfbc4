// The simulated user of the calibration tests that play the tracker themselves: it looks at the
// X screen as a person would (a grab of the whole screen every 40 ms) and, while a calibration
// target is drawn there, looks at it; the test's frame thread asks where it looks and turns that
// into eye vectors. It learns nothing from the tracker's state, so it looks at a target from the
// moment the target is on the screen, and at nothing while no target is drawn.
//
// Threads: created, and watching, on the user-interface thread (it grabs the screen from there);
// lookingAt() from any thread.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <QTimer>
#include <mutex>
#include <optional>

namespace vistrel::test {

class ScreenWatchingUser {
 public:
  static constexpr int kLookPeriodMs = 40;

  ScreenWatchingUser();
  ScreenWatchingUser(const ScreenWatchingUser&) = delete;
  ScreenWatchingUser& operator=(const ScreenWatchingUser&) = delete;

  // The screen point the user looks at: the centre of the target last seen on the screen, or
  // nothing when the last look found no calibration target.
  std::optional<LPoint> lookingAt() const;

 private:
  void LookAtTheScreen();

  QTimer timer_;
  mutable std::mutex mutex_;
  std::optional<LPoint> lookingAt_;
};

}  // namespace vistrel::test
