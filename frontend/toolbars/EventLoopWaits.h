// Bounded waits on the Qt event loop for the front end's tests: each returns whether its
// condition held in time, and the caller says in its failure message what it waited for.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace ravix {

// Runs the event loop until `done` holds (true) or `timeoutMs` passes (false); the caller says
// in its failure message what it waited for.
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Runs the event loop for `ms` milliseconds.
inline void processEventsFor(int ms) {
  processEventsUntil([] { return false; }, ms);
}

}  // namespace ravix
