// Keeps the settings files safe to open while the program runs, also between events: a thread of
// its own makes them so (clearSettingsFilesInUse) as soon as something changes at their names and
// every kPeriod, or when a working copy went from under QSettings (settingsWorkingCopiesLossFd). A
// FIFO another program puts where a settings file goes is then moved aside even while every thread
// of the program is busy, and a thread that had begun to open it before (QSettings opens with a
// blocking call) is let go (moveSettingsPathAside releases a FIFO's readers).
//
// It watches (inotify) every folder on the way to each name in use, so that a name put there,
// moved or removed, at any depth, wakes it. While the watch covers the names in use it tells
// setSettingsPathsWatched, and events need not check them; where the system refuses a watch, it
// does not, and they do (clearSettingsFilesInUseUnlessWatched). Lives as long as the application;
// any thread may make and end it.
#pragma once

#include <atomic>
#include <chrono>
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

  std::atomic<bool> stopping_{false};
  int stop_;  // an eventfd the destructor signals and closes (-1: none; the thread then polls)
  std::thread thread_;
};

}  // namespace ravix
