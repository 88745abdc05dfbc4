// Keeps the settings files safe to open while the program runs, also between events: a thread of
// its own makes them so (clearSettingsFilesInUse) every kPeriod. A FIFO another program puts where
// a settings file goes is then moved aside within that time even while every thread of the
// program is busy, and a thread that had begun to open it before (QSettings opens with a blocking
// call) is let go (moveSettingsPathAside releases a FIFO's readers). Lives as long as the
// application; any thread may make and end it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ravix {

class SettingsFilesWatch {
 public:
  static constexpr std::chrono::milliseconds kPeriod{200};

  SettingsFilesWatch();
  ~SettingsFilesWatch();
  SettingsFilesWatch(const SettingsFilesWatch&) = delete;
  SettingsFilesWatch& operator=(const SettingsFilesWatch&) = delete;

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace ravix
