// A scoped wait on one of the shared block's named mutexes: the guarded operation runs only when
// the wait owned the mutex, and the mutex is released at scope end.
#pragma once

#include <chrono>

#include "platform/NamedMutex.h"

class AutoMutex {
 public:
  // Waits up to `timeout`. A mutex left abandoned by a dead process counts as acquired: its
  // data is carried on with, so that one crashed process cannot block every other for good.
  AutoMutex(platform::NamedMutex& mutex, std::chrono::milliseconds timeout);
  ~AutoMutex();
  AutoMutex(const AutoMutex&) = delete;
  AutoMutex& operator=(const AutoMutex&) = delete;

  bool acquired() const { return acquired_; }

 private:
  platform::NamedMutex& mutex_;
  bool acquired_ = false;
};
