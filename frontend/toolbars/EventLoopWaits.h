// Bounded waits on the Qt event loop for the front end's tests: each returns whether its
// condition held in time, and the caller says in its failure message what it waited for.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

namespace ravix {

// Runs the event loop until `done` holds (true) or `timeoutMs` passes (false); the caller says
// in its failure message what it waited for. Between events the thread sleeps in the event loop
// (a timer wakes it every 10 ms to ask again): a wait that spun would take a core from the
// program it waits for.
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QTimer wake;
  wake.start(10);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // What those events posted (a layout after an animation's last step, say) is done before
    // the condition is asked again, as the program's loop would do it at once.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Runs the event loop for `ms` milliseconds.
inline void processEventsFor(int ms) {
  processEventsUntil([] { return false; }, ms);
}

}  // namespace ravix
