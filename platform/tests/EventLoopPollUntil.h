// Test support: the wait of a test whose condition comes about through its own Qt event loop (a
// window shown, a timer fired, a queued signal delivered). Where pollUntil (PollUntil.h) sleeps
// between its questions, this one runs the calling thread's event loop meanwhile; otherwise the
// two are the same, and the assertion form names what was awaited and for how long.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string_view>

namespace platform::testing {

// Runs the event loop until `done` answers yes (true) or `limit` has passed (false). `done` is
// not asked again once it said yes.
inline bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline(limit);
  // Wakes the loop when nothing else comes, so the deadline is seen and the thread never spins.
  QTimer wake;
  wake.start(10);
  while (true) {
    if (done()) return true;
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

// The same as an assertion: fails saying "waited <limit> ms for <awaited>".
inline ::testing::AssertionResult processEventsUntil(std::string_view awaited,
                                                     const std::function<bool()>& done,
                                                     std::chrono::milliseconds limit) {
  if (processEventsUntil(done, limit)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waited " << limit.count() << " ms for " << awaited;
}

// Runs the event loop for `stretch`: the watch of a test that shows that something does not
// happen (no click within the dwell time), after the event that would have brought it.
inline void processEventsFor(std::chrono::milliseconds stretch) {
  processEventsUntil([] { return false; }, stretch);
}

}  // namespace platform::testing
