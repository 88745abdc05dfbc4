// The settings files' watch thread.
#include "SettingsFilesWatch.h"

#include "ProgramSettings.h"

namespace ravix {

SettingsFilesWatch::SettingsFilesWatch() : thread_([this] { run(); }) {}

SettingsFilesWatch::~SettingsFilesWatch() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SettingsFilesWatch::run() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kPeriod, [this] { return stopping_; })) {
    lock.unlock();
    clearSettingsFilesInUse();
    lock.lock();
  }
}

}  // namespace ravix
