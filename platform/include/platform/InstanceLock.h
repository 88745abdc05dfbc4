// A lock that one process of the user holds at a time, so that a program runs only once per user
// and run: an exclusive advisory lock (FileLock) on a lock file in the user's run-time folder
// (runtimeRoot()), whose name carries the run's MORVANE_IPC_PREFIX (prefixedFileName), so tests
// side by side never share one.
//
// The lock lives as a FileLock does (FileLock.h): it ends with this object or with the process,
// however it ends, is never kept alive by a program the holder started, and its file is never
// removed.
//
// Threads: create, move, release and destroy an object on one thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FileLock.h"

namespace platform {

// How an acquire went: the states of the file lock it is made of.
using InstanceLockStatus = FileLockStatus;

class InstanceLock {
 public:
  // Opens (creating it, mode 0600) the lock file `fileName` in the run-time folder (runtimeRoot(),
  // a folder of the user's alone) and takes the lock without waiting. A lock file that is not a
  // regular file of the user's is never used: OpenFailed with error() EPERM, refusal() saying
  // what and whose it is (FileLock::tryAcquireOwn). When the open fails (the run-time folder may
  // be gone or changed since it was looked for), the folder is looked for again (runtimeFolder())
  // and the open tried once more. An invalid
  // name (prefixedFileName gives none) is OpenFailed with error() EINVAL; so is a start with no
  // usable run-time folder, and refusal() then names the folders refused, what stands there and
  // whose it is, and what the person can do (RuntimeFolder::refused).
  static InstanceLock acquire(std::string_view fileName);

  InstanceLock() = default;

  InstanceLockStatus status() const { return lock_.status(); }
  bool isHeld() const { return lock_.isHeld(); }
  // The system's error number of OpenFailed or LockFailed; 0 otherwise.
  int error() const { return lock_.error(); }
  // What stood at the lock file's name, and whose, when it was refused, or why no run-time
  // folder serves; empty otherwise.
  const std::string& refusal() const { return refusal_.empty() ? lock_.refusal() : refusal_; }
  // The lock file's path (empty for an invalid name).
  const std::filesystem::path& path() const { return lock_.path(); }

  // Gives the lock up (closes the file); status() becomes Released. Nothing when not held.
  void release() { lock_.release(); }

 private:
  explicit InstanceLock(FileLock lock, std::string refusal = {})
      : lock_(std::move(lock)), refusal_(std::move(refusal)) {}
  FileLock lock_;        // movable, not copyable, released when it goes
  std::string refusal_;  // why no run-time folder serves; empty when one does
};

}  // namespace platform
