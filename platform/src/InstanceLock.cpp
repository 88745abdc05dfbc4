// The per-user instance lock: flock on a close-on-exec lock file in the run-time folder.
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/DataFolders.h"
#include "platform/IpcName.h"

namespace platform {

InstanceLock InstanceLock::acquire(std::string_view fileName) {
  InstanceLock lock;
  const std::optional<std::string> name = prefixedFileName(fileName);
  if (!name) {
    lock.status_ = InstanceLockStatus::OpenFailed;
    lock.error_ = EINVAL;
    return lock;
  }
  const std::filesystem::path folder = runtimeRoot();
  lock.path_ = folder / *name;
  std::error_code madeError;
  std::filesystem::create_directories(folder, madeError);

  int fd = -1;
  do {
    fd = ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    lock.status_ = InstanceLockStatus::OpenFailed;
    lock.error_ = errno;
    return lock;
  }
  int locked = -1;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      lock.status_ = InstanceLockStatus::HeldElsewhere;
    } else {
      lock.status_ = InstanceLockStatus::LockFailed;
      lock.error_ = error;
    }
    return lock;
  }
  lock.fd_ = fd;
  lock.status_ = InstanceLockStatus::Held;
  return lock;
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, InstanceLockStatus::Released)),
      error_(std::exchange(other.error_, 0)),
      path_(std::move(other.path_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    status_ = std::exchange(other.status_, InstanceLockStatus::Released);
    error_ = std::exchange(other.error_, 0);
    path_ = std::move(other.path_);
  }
  return *this;
}

InstanceLock::~InstanceLock() { release(); }

void InstanceLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open file ends its lock
  fd_ = -1;
  status_ = InstanceLockStatus::Released;
  error_ = 0;
}

}  // namespace platform
