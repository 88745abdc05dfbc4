// Exclusive use of one of the tracker's files: an advisory lock on a lock file beside it
// (file + ".lock"), since the file itself is replaced by write-and-rename. Only processes that
// take the same lock are kept out.
#pragma once

#include <filesystem>
#include <optional>

namespace vistrel {

class ExclusiveFileLock {
 public:
  // Takes the lock without waiting; nullopt when another open holds it or the lock file cannot
  // be created.
  static std::optional<ExclusiveFileLock> TryAcquire(const std::filesystem::path& file);

  ExclusiveFileLock(ExclusiveFileLock&& other) noexcept;
  ExclusiveFileLock& operator=(ExclusiveFileLock&& other) noexcept;
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
  ~ExclusiveFileLock();  // releases the lock

 private:
  explicit ExclusiveFileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vistrel
