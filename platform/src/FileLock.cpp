// The advisory lock on a lock file: flock on a close-on-exec descriptor, taken at once, by
// polling until a deadline, or by a blocking wait when the wait has no end.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/IpcTypes.h"
#include "platform/UsersOwnPaths.h"

namespace platform {
namespace {

// flock has no timed wait: a bounded wait tries again this often.
constexpr std::chrono::milliseconds kLockPoll{10};

// Opens or creates the lock file read-write, trying again when a signal interrupts the open.
// O_NOFOLLOW makes the open fail when the last component is a symbolic link. On failure it returns
// -1 with errno left for the caller.
int openLockFile(const std::filesystem::path& lockFile, unsigned permissions) {
  int fd = -1;
  do {
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                static_cast<mode_t>(permissions));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// 0 when the lock was taken, else the errno of the last try (EWOULDBLOCK: held elsewhere).
int takeLock(int fd, std::chrono::milliseconds timeout) {
  // A wait without end blocks in flock itself and only goes round again after EINTR.
  if (timeout == kWaitForever) {
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) return errno;
    }
    return 0;
  }
  // The deadline is fixed once, so retries after EINTR do not lengthen the wait. With a time-out
  // of 0 (tryAcquire), the first EWOULDBLOCK already finds now >= deadline and returns. With 25
  // ms, tries fall near 0, 10, 20 and 30 ms, so the wait can overrun by up to one poll.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
    std::this_thread::sleep_for(kLockPoll);
  }
  return 0;
}

}  // namespace

// Appends to the whole name rather than replacing an extension: "settings.json" gives
// "settings.json.lock".
std::filesystem::path FileLock::besideFile(const std::filesystem::path& file) {
  std::filesystem::path lockFile = file;
  lockFile += ".lock";
  return lockFile;
}

FileLock FileLock::tryAcquire(const std::filesystem::path& lockFile, unsigned permissions) {
  return acquire(lockFile, std::chrono::milliseconds(0), permissions);
}

// Differs from tryAcquire only in opening through openOwnRegularFile, whose error and refusal text
// are kept on failure.
FileLock FileLock::tryAcquireOwn(const std::filesystem::path& lockFile, unsigned permissions) {
  return open(lockFile, std::chrono::milliseconds(0), permissions, Owner::User);
}

FileLock FileLock::acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds timeout,
                           unsigned permissions) {
  return open(lockFile, timeout, permissions, Owner::Anyone);
}

// Every outcome records path_. An empty path fails with EINVAL before the file system is touched.
FileLock FileLock::open(const std::filesystem::path& lockFile, std::chrono::milliseconds timeout,
                        unsigned permissions, Owner owner) {
  FileLock lock;
  lock.path_ = lockFile;
  if (lockFile.empty()) {
    lock.status_ = FileLockStatus::OpenFailed;
    lock.error_ = EINVAL;
    return lock;
  }
  if (owner == Owner::User) {
    OwnRegularFile own = openOwnRegularFile(lockFile, O_RDWR | O_CREAT, permissions);
    if (!own) {
      lock.status_ = FileLockStatus::OpenFailed;
      lock.error_ = own.error();
      lock.refusal_ = own.refusal();
      return lock;
    }
    lock.takeOpened(own.release(), timeout);
    return lock;
  }
  const int fd = openLockFile(lockFile, permissions);
  if (fd < 0) {
    lock.status_ = FileLockStatus::OpenFailed;
    // errno is read straight after openLockFile, before any other call can change it.
    lock.error_ = errno;
    return lock;
  }
  lock.takeOpened(fd, timeout);
  return lock;
}

// Takes ownership of fd: on failure it is closed here and fd_ stays -1. EWOULDBLOCK becomes
// HeldElsewhere with no error_; any other errno becomes LockFailed.
void FileLock::takeOpened(int fd, std::chrono::milliseconds timeout) {
  const int error = takeLock(fd, timeout);
  if (error != 0) {
    ::close(fd);
    if (error == EWOULDBLOCK) {
      status_ = FileLockStatus::HeldElsewhere;
    } else {
      status_ = FileLockStatus::LockFailed;
      error_ = error;
    }
    return;
  }
  fd_ = fd;
  status_ = FileLockStatus::Held;
}

// The moved-from lock is left Released with no descriptor, so its destructor closes nothing.
FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, FileLockStatus::Released)),
      error_(std::exchange(other.error_, 0)),
      path_(std::move(other.path_)),
      refusal_(std::move(other.refusal_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // Drops this object's own lock before taking over the other's descriptor.
    release();
    fd_ = std::exchange(other.fd_, -1);
    status_ = std::exchange(other.status_, FileLockStatus::Released);
    error_ = std::exchange(other.error_, 0);
    path_ = std::move(other.path_);
    refusal_ = std::move(other.refusal_);
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
  // Without a descriptor nothing changes, so a failed lock keeps its status and error_.
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open file ends its lock
  fd_ = -1;
  status_ = FileLockStatus::Released;
  error_ = 0;
}

}  // namespace platform
