// The per-user instance lock: a file lock on a lock file in the run-time folder.
#include "platform/InstanceLock.h"

#include <optional>
#include <string>

#include "platform/DataFolders.h"
#include "platform/IpcName.h"

namespace platform {

InstanceLock InstanceLock::acquire(std::string_view fileName) {
  const std::optional<std::string> name = prefixedFileName(fileName);
  if (!name) return InstanceLock(FileLock::tryAcquire(std::filesystem::path()));
  const std::filesystem::path folder = runtimeRoot();
  if (!folder.empty()) {
    FileLock lock = FileLock::tryAcquireOwn(folder / *name, 0600);
    if (lock.status() != FileLockStatus::OpenFailed) return InstanceLock(std::move(lock));
  }
  // The folder may be gone or changed since it was looked for (a cleaner of old run-time files):
  // it is looked for again, made again where it is the suite's own, and the open tried once more.
  const RuntimeFolder again = runtimeFolder();
  if (again.path.empty()) {
    return InstanceLock(FileLock::tryAcquire(std::filesystem::path()), again.refused);
  }
  return InstanceLock(FileLock::tryAcquireOwn(again.path / *name, 0600));
}

}  // namespace platform
