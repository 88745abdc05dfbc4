// The data, settings and run-time roots of the suite, from MORVANE_DATA_DIR, the XDG variables
// and the user's home folder.
#include "platform/DataFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/PathDescription.h"
#include "platform/UsersOwnPaths.h"

namespace platform {
namespace {

// The variable's value when set to something non-empty.
const char* nonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path xdgVariable(const char* name) {
  const char* value = nonEmptyVariable(name);
  if (value == nullptr) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path homeFolder() {
  if (const char* home = nonEmptyVariable("HOME")) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "/";
}

std::filesystem::path dataDirOverride() {
  const char* value = nonEmptyVariable(kDataDirVariable);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

std::string refusal(const std::filesystem::path& folder) {
  return describePath(folder).text + ", not a folder of user " + std::to_string(geteuid()) +
         " alone";
}

// Why `folder` (the system's run-time folder, which may be a link) is not a folder of the
// effective user that nobody else may enter; empty when it is one. Nothing is changed.
std::string notPrivateFolder(const std::filesystem::path& folder) {
  if (auto link = linkOfAnotherUserOnTheWay(folder)) {
    return folder.string() + " is not used: " + link->text + ", on the way to it";
  }
  if (isFolderOfUsersAlone(folder, LinkAtFolder::Followed)) return {};
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    return folder.string() + " cannot be used (" + std::generic_category().message(errno) + ")";
  }
  return refusal(folder);
}

// The folder itself or the nearest one above it that exists: what stands in the way of making it.
std::filesystem::path nearestExisting(std::filesystem::path folder) {
  struct stat info {};
  while (lstat(folder.c_str(), &info) != 0 && folder.has_relative_path()) {
    folder = folder.parent_path();
  }
  return folder;
}

// Makes `folder`, a folder of the suite's own, closed to others (mode 0700) when it is missing,
// and closes one of the user's that others may enter. Why it cannot serve (a link, not a
// folder, another user's); empty when it now is a folder of the user's alone.
std::string makeOwnFolder(const std::filesystem::path& folder) {
  if (auto link = linkOfAnotherUserOnTheWay(folder)) {
    return folder.string() + " is not used: " + link->text + ", on the way to it";
  }
  std::error_code ignored;
  std::filesystem::create_directories(folder.parent_path(), ignored);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return folder.string() + " cannot be made (" + std::generic_category().message(errno) +
           "): " + describePath(nearestExisting(folder.parent_path())).text;
  }
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    return folder.string() + " cannot be used (" + std::generic_category().message(errno) + ")";
  }
  if (S_ISDIR(info.st_mode) && info.st_uid == geteuid() && !isFolderOfUsersAlone(info)) {
    chmod(folder.c_str(), 0700);
  }
  return isFolderOfUsersAlone(folder) ? std::string() : refusal(folder);
}

// The run-time folder as looked for now: made or closed to others where it is the suite's own.
RuntimeFolder lookForRuntimeFolder() {
  std::string refused;
  if (auto dataDir = dataDirOverride(); !dataDir.empty()) {
    const std::filesystem::path folder = dataDir / "run";
    refused = makeOwnFolder(folder);
    if (refused.empty()) return {folder, {}};
  } else if (auto xdg = xdgVariable("XDG_RUNTIME_DIR"); !xdg.empty()) {
    refused = notPrivateFolder(xdg);
    if (refused.empty()) return {xdg, {}};
    refused += " (XDG_RUNTIME_DIR)";
  }
  const std::filesystem::path fallback = localDataRoot() / kRuntimeFallbackSubfolder;
  const std::string fallbackRefused = makeOwnFolder(fallback);
  if (!fallbackRefused.empty()) {
    return {{},
            "No run-time folder can be used: " +
                (refused.empty() ? fallbackRefused : refused + "; " + fallbackRefused) + ". Make " +
                fallback.string() + " a folder of user " + std::to_string(geteuid()) +
                " that nobody else may enter (mode 0700), moving aside what stands there, then "
                "start again"};
  }
  if (refused.empty()) return {fallback, {}};
  return {fallback,
          "The run-time folder " + refused + ": " + fallback.string() + " serves instead"};
}

// What the run-time folder depends on in the environment: the same values give the same folder.
std::string runtimeFolderInputs() {
  std::string inputs;
  for (const char* name : {kDataDirVariable, "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "HOME"}) {
    const char* value = std::getenv(name);
    inputs += value != nullptr ? std::string("=") + value : std::string("-");
    inputs += '\0';
  }
  return inputs;
}

// The last folder looked for, and the environment it was looked for in.
struct RuntimeFolderCache {
  std::mutex lock;
  std::string inputs;                   // guarded by lock
  std::optional<RuntimeFolder> folder;  // guarded by lock
};

RuntimeFolderCache& runtimeFolderCache() {
  static RuntimeFolderCache cache;
  return cache;
}

}  // namespace

std::filesystem::path commonDataRoot() {
  if (auto dataDir = dataDirOverride(); !dataDir.empty()) return dataDir;
  return "/var/lib";
}

std::filesystem::path localDataRoot() {
  if (auto dataDir = dataDirOverride(); !dataDir.empty()) return dataDir;
  if (auto xdg = xdgVariable("XDG_DATA_HOME"); !xdg.empty()) return xdg;
  return homeFolder() / ".local" / "share";
}

std::filesystem::path configRoot() {
  if (auto dataDir = dataDirOverride(); !dataDir.empty()) return dataDir / "config";
  if (auto xdg = xdgVariable("XDG_CONFIG_HOME"); !xdg.empty()) return xdg;
  return homeFolder() / ".config";
}

RuntimeFolder runtimeFolder() {
  RuntimeFolderCache& cache = runtimeFolderCache();
  std::lock_guard guard(cache.lock);
  cache.inputs = runtimeFolderInputs();
  cache.folder = lookForRuntimeFolder();
  return *cache.folder;
}

std::filesystem::path runtimeRoot() {
  RuntimeFolderCache& cache = runtimeFolderCache();
  std::lock_guard guard(cache.lock);
  std::string inputs = runtimeFolderInputs();
  if (!cache.folder || inputs != cache.inputs) {
    cache.inputs = std::move(inputs);
    cache.folder = lookForRuntimeFolder();
  }
  return cache.folder->path;
}

std::filesystem::path programDir() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace platform
