// The simulated camera's frame-making thread (see SensorThread.h).
#include "SensorThread.h"

#include <pthread.h>

namespace flycapture {

// thread_ is declared last, so the mutex, the condition variable and the flags are constructed
// before loop() starts using them.
SensorThread::SensorThread() : thread_([this] { loop(); }) {}

SensorThread::~SensorThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// job_ points at the caller's function, which stays alive because run() does not return until the
// thread has cleared job_.
bool SensorThread::run(const std::function<bool()>& job) {
  std::unique_lock lock(mutex_);
  job_ = &job;
  changed_.notify_all();
  changed_.wait(lock, [this] { return job_ == nullptr; });
  return result_;
}

void SensorThread::loop() {
  pthread_setname_np(pthread_self(), kName);
  std::unique_lock lock(mutex_);
  for (;;) {
    // A pending job is run before stop_ is looked at, so a job already handed over is finished
    // first.
    changed_.wait(lock, [this] { return stop_ || job_ != nullptr; });
    if (job_ != nullptr) {
      const std::function<bool()>& job = *job_;
      lock.unlock();
      bool result = false;
      try {
        result = job();
      } catch (...) {
        result = false;  // nothing may leave the thread; the grab fails instead
      }
      lock.lock();
      result_ = result;
      job_ = nullptr;
      changed_.notify_all();
      continue;
    }
    if (stop_) return;
  }
}

}  // namespace flycapture
