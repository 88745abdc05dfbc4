// Scoped waits on the shared block's named mutexes.
#include "AutoMutex.h"

AutoMutex::AutoMutex(platform::NamedMutex& mutex, std::chrono::milliseconds timeout)
    : mutex_(mutex) {
  const platform::WaitResult result = mutex_.wait(timeout);
  acquired_ = result == platform::WaitResult::Acquired || result == platform::WaitResult::Abandoned;
}

AutoMutex::~AutoMutex() {
  if (acquired_) mutex_.release();
}
