// The frame thread's four events over one lock and one condition variable.
#include "FrameThreadEvents.h"

#include <chrono>

namespace vistrel {

FrameThreadEvents::FrameThreadEvents() = default;

void FrameThreadEvents::Set(Event event) {
  {
    std::lock_guard lock(mutex_);
    signalled_[event] = true;
  }
  // Notified after the lock is released, and to all waiters, since waiters for different events
  // share this one condition variable.
  changed_.notify_all();
}

// No notify: nothing waits for an event to be cleared.
void FrameThreadEvents::Reset(Event event) {
  std::lock_guard lock(mutex_);
  signalled_[event] = false;
}

bool FrameThreadEvents::IsSet(Event event) const {
  std::lock_guard lock(mutex_);
  return signalled_[event];
}

void FrameThreadEvents::Wait(Event event) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return signalled_[event]; });
}

bool FrameThreadEvents::WaitFor(Event event, int timeoutMs) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return signalled_[event]; });
}

void FrameThreadEvents::SignalWhileWaiting(Event signal, Event wait) {
  std::unique_lock lock(mutex_);
  signalled_[signal] = true;
  changed_.notify_all();
  // The wait releases the lock atomically and clears signal before anyone else can take it again,
  // so signal is seen set only while this caller waits.
  changed_.wait(lock, [&] { return signalled_[wait]; });
  signalled_[signal] = false;
}

}  // namespace vistrel
