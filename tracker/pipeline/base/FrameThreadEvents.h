// The four manual-reset events through which the user interface governs the frame thread: run
// (the thread may run frames), idle (the thread is not inside a frame), stop (leave the loop)
// and release (grab no more; the finished thread may return). Unnamed, for this process only.
//
// All four share one lock, so the thread can signal idle and start waiting for run in one step:
// nobody sees the thread idle while it could still pass the park point.
//
// Threads: every member may be called from any thread.
#pragma once

#include <condition_variable>
#include <mutex>

namespace vistrel {

class FrameThreadEvents {
 public:
  enum Event { kRelease = 0, kStop = 1, kRun = 2, kIdle = 3 };

  // Release and stop unsignalled, run and idle signalled.
  FrameThreadEvents();
  FrameThreadEvents(const FrameThreadEvents&) = delete;
  FrameThreadEvents& operator=(const FrameThreadEvents&) = delete;

  void Set(Event event);
  void Reset(Event event);
  bool IsSet(Event event) const;
  // Waits without time-out until the event is signalled.
  void Wait(Event event);
  // Waits up to timeoutMs; true when the event was signalled.
  bool WaitFor(Event event, int timeoutMs);
  // Signals `signal` and waits for `wait` as one step; `signal` is cleared again in the same step
  // as the wait ends, so it stays set exactly while the caller waits (a state, not a pulse).
  void SignalWhileWaiting(Event signal, Event wait);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_[4] = {false, false, true, true};
};

}  // namespace vistrel
