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
  if (folder.empty()) return InstanceLock(FileLock::tryAcquire(std::filesystem::path()));
  return InstanceLock(FileLock::tryAcquireOwn(folder / *name, 0600));
}

}  // namespace platform
