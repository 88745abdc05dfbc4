// A lock that one process of the user holds at a time, so that a program runs only once per user
// and run: an exclusive advisory lock (flock) on a lock file in the user's run-time folder
// (runtimeRoot()), whose name carries the run's MORVANE_IPC_PREFIX (prefixedFileName), so tests
// side by side never share one.
//
// The lock belongs to this object's open file: it ends when the object is released or destroyed,
// and when the process ends in any way (a crash or SIGKILL leaves at most the empty file behind,
// which the next acquire opens and locks again). The file is opened close-on-exec, so a program
// started by the holder never keeps the lock alive after the holder has gone. The file is never
// removed: removing a lock file lets two processes lock two different files of one name.
//
// Threads: create, move, release and destroy an object on one thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// How an acquire went.
enum class InstanceLockStatus {
  Held,           // This object holds the lock.
  HeldElsewhere,  // Another open file (another process, or another object here) holds it.
  OpenFailed,     // The folder or the file could not be made or opened (error() says why).
  LockFailed,     // The file opened but the system refused the lock for another reason.
  Released,       // Released, moved from, or never acquired.
};

class InstanceLock {
 public:
  // Makes the run-time folder when it is missing, opens (creating it, mode 0600) the lock file
  // `fileName` there and takes the lock without waiting. An invalid name (prefixedFileName
  // gives none) is OpenFailed with error() EINVAL.
  static InstanceLock acquire(std::string_view fileName);

  InstanceLock() = default;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  InstanceLockStatus status() const { return status_; }
  bool isHeld() const { return status_ == InstanceLockStatus::Held; }
  // The system's error number of OpenFailed or LockFailed; 0 otherwise.
  int error() const { return error_; }
  // The lock file's path (empty for an invalid name).
  const std::filesystem::path& path() const { return path_; }

  // Gives the lock up (closes the file); status() becomes Released. Nothing when not held.
  void release();

 private:
  int fd_ = -1;
  InstanceLockStatus status_ = InstanceLockStatus::Released;
  int error_ = 0;
  std::filesystem::path path_;
};

}  // namespace platform
