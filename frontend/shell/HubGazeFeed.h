// Test support: gaze samples that a Hub test feeds into the hook library in place of the
// simulated eye's, a sample every 20 ms as a device would give them. Taking over stops the hook
// library's device hook, so the test's samples are the only gaze.
#pragma once

#include <QPoint>
#include <functional>

#include "EventLoopWaits.h"
#include "Hub.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"
#include "platform/Library.h"

namespace ravix {

// How often a device gives a gaze sample, and so how often a test feeds one.
inline constexpr int kGazeSampleMs = 20;

class GazeFeed {
 public:
  explicit GazeFeed(const Hub& hub)
      : hakmar_(platform::Library::load("Hakmar.dll")),
        inject_(hakmar_.function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze")) {
    auto* stopDevice = hakmar_.function<Hakmar_Stop_Sondrel2_Hook_t>("Hakmar_Stop_Sondrel2_Hook");
    stopped_ =
        stopDevice && hub.deviceThread() && stopDevice(hub.deviceThread()->deviceId()) == HAKMAR_OK;
  }
  bool ready() const { return inject_ && stopped_; }

  // Looks at `point` until `done` holds (true) or `timeoutMs` passes (false).
  bool lookAtUntil(QPoint point, const std::function<bool()>& done, int timeoutMs) {
    return processEventsUntil(
        [&] {
          lookAt(point);
          processEventsFor(kGazeSampleMs);
          return done();
        },
        timeoutMs);
  }
  // One sample at `point`, and nothing else: the event loop does not run.
  void lookAt(QPoint point) { inject_(platform::nowMs(), point.x(), point.y(), true, true, true); }
  // Looks at `point` for `ms` milliseconds.
  void lookAtFor(QPoint point, int ms) {
    lookAtUntil(
        point, [] { return false; }, ms);
  }

 private:
  platform::Library hakmar_;
  decltype(HakmarTest_Inject_Gaze)* inject_;
  bool stopped_ = false;
};

}  // namespace ravix
