// A wait's end point on the monotonic clock, as the kernel objects' waits hand it to the system
// (pthread_mutex_clocklock, futex): computed once, so a wait woken early and resumed never
// waits longer than asked in total.
#pragma once

#include <time.h>

#include <chrono>

namespace platform::detail {

class Deadline {
 public:
  // kWaitForever (or any time-out too long to represent) gives a deadline that never comes;
  // a negative time-out is taken as 0.
  explicit Deadline(std::chrono::milliseconds timeout);

  bool isForever() const { return forever_; }
  // Absolute CLOCK_MONOTONIC time; meaningless when isForever().
  const timespec& at() const { return at_; }

 private:
  bool forever_ = false;
  timespec at_{};
};

}  // namespace platform::detail
