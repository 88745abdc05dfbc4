// Renaming what stands in the way of a file to a free name beside it, never over another.
#include "platform/PathAside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace platform {
namespace {

// Renames `from` to `to` unless something is at `to` already (EEXIST then).
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the exclusive rename: look, then rename.
  struct stat taken {};
  if (::lstat(to.c_str(), &taken) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

MovedAside movePathAside(const std::filesystem::path& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path.string() + ".in-the-way-" + stamp;
  constexpr int kMaxTries = 1000;
  int error = EEXIST;
  for (int n = 1; n <= kMaxTries && error == EEXIST; ++n) {
    const std::filesystem::path aside = n == 1 ? base : base + "-" + std::to_string(n);
    error = renameWithoutReplacing(path, aside);
    if (error == 0) return {aside, {}};
  }
  return {{}, std::generic_category().message(error)};
}

}  // namespace platform
