// The per-user instance lock: a file lock on a lock file in the run-time folder.
#include "platform/InstanceLock.h"

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "platform/DataFolders.h"
#include "platform/IpcName.h"

namespace platform {

InstanceLock InstanceLock::acquire(std::string_view fileName) {
  const std::optional<std::string> name = prefixedFileName(fileName);
  if (!name) return InstanceLock(FileLock::tryAcquire(std::filesystem::path()));
  const std::filesystem::path folder = runtimeRoot();
  std::error_code madeError;
  std::filesystem::create_directories(folder, madeError);
  return InstanceLock(FileLock::tryAcquire(folder / *name, 0600));
}

}  // namespace platform
