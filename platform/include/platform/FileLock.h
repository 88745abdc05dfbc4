// Exclusive use of a file among the programs that ask for it: an advisory lock (flock) on a lock
// file. A file that is replaced by write-and-rename cannot carry the lock itself (the new file
// would be unlocked), so the lock lies on "<file>.lock" beside it (besideFile), which is never
// replaced and never removed: removing a lock file lets two processes lock two different files of
// one name. Only processes that take the same lock are kept out.
//
// The lock belongs to this object's open file: it ends when the object is released or destroyed,
// and when the process ends in any way (a crash or SIGKILL leaves at most the empty file behind,
// which the next acquire opens and locks again). Another object of the same process that opens
// the same lock file is refused like another process. The file is opened close-on-exec, so a
// program started by the holder never keeps the lock alive after the holder has gone, and never
// through a link, so a link put in its place cannot make a file elsewhere.
//
// Threads: create, move, release and destroy an object on one thread; a waiting acquire blocks
// the calling thread for at most its time-out.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace platform {

// How an acquire went.
enum class FileLockStatus {
  Held,           // This object holds the lock.
  HeldElsewhere,  // Another open file (another process, or another object here) holds it, and
                  // kept it for the whole wait.
  OpenFailed,     // The lock file could not be made or opened (error() says why).
  LockFailed,     // The file opened but the system refused the lock for another reason.
  Released,       // Released, moved from, or never acquired.
};

class FileLock {
 public:
  // The mode of a lock file that acquire creates, unless the caller names another.
  static constexpr unsigned kDefaultPermissions = 0644;

  // The lock file that guards `file`: "<file>.lock" in the same folder.
  static std::filesystem::path besideFile(const std::filesystem::path& file);

  // Opens the lock file (creating it with `permissions` when missing; the folder must exist)
  // and takes the lock without waiting. An empty path is OpenFailed with error() EINVAL.
  static FileLock tryAcquire(const std::filesystem::path& lockFile,
                             unsigned permissions = kDefaultPermissions);

  // As tryAcquire, for a lock file that must be the user's own (openOwnRegularFile): anything but
  // a regular file of the effective user with one name (another user's file put there first, a
  // FIFO, a folder, a hard link) is never used, and the acquire is OpenFailed with error() EPERM;
  // refusal() then says what and whose it is.
  static FileLock tryAcquireOwn(const std::filesystem::path& lockFile,
                                unsigned permissions = kDefaultPermissions);
  // The same, but while another holds the lock, waits up to `timeout` for it to be let go
  // (kWaitForever of IpcTypes.h: however long it takes); HeldElsewhere when it was not.
  static FileLock acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds timeout,
                          unsigned permissions = kDefaultPermissions);

  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  FileLockStatus status() const { return status_; }
  bool isHeld() const { return status_ == FileLockStatus::Held; }
  // The system's error number of OpenFailed or LockFailed; 0 otherwise.
  int error() const { return error_; }
  // What stood at the name of a lock file tryAcquireOwn refused, and whose it is; empty
  // otherwise.
  const std::string& refusal() const { return refusal_; }
  // The lock file's path, as given to the acquire.
  const std::filesystem::path& path() const { return path_; }

  // Gives the lock up (closes the file); status() becomes Released. Nothing when not held.
  void release();

 private:
  // Whose lock file may be used: anyone's, or only the effective user's (tryAcquireOwn).
  enum class Owner { Anyone, User };
  static FileLock open(const std::filesystem::path& lockFile, std::chrono::milliseconds timeout,
                       unsigned permissions, Owner owner);
  // Takes the lock on the freshly opened `fd` (closed when the lock is not taken).
  void takeOpened(int fd, std::chrono::milliseconds timeout);

  int fd_ = -1;
  FileLockStatus status_ = FileLockStatus::Released;
  int error_ = 0;
  std::filesystem::path path_;
  std::string refusal_;
};

}  // namespace platform
