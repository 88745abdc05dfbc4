// The data, settings and run-time roots of the suite, from MORVANE_DATA_DIR, the XDG variables
// and the user's home folder.
#include "platform/DataFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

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

// "a folder of user 1001 (mode 0777)": what stands at a path and whose it is.
std::string describe(const struct stat& info) {
  const char* kind = S_ISDIR(info.st_mode)   ? "a folder"
                     : S_ISLNK(info.st_mode) ? "a link"
                     : S_ISREG(info.st_mode) ? "a file"
                                             : "something else";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return std::string(kind) + " of user " + std::to_string(info.st_uid) + " (mode " + mode + ")";
}

constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

bool isPrivateFolder(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & kOthersBits) == 0;
}

std::string refusal(const std::filesystem::path& folder, const struct stat& info) {
  return folder.string() + " is " + describe(info) + ", not a folder of user " +
         std::to_string(geteuid()) + " alone";
}

// Why `folder` (the system's run-time folder, which may be a link) is not a folder of the
// effective user that nobody else may enter; empty when it is one. Nothing is changed.
std::string notPrivateFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    return folder.string() + " cannot be used (" + std::generic_category().message(errno) + ")";
  }
  return isPrivateFolder(info) ? std::string() : refusal(folder, info);
}

// Makes `folder`, a folder of the suite's own, closed to others (mode 0700) when it is missing,
// and closes one of the user's that others may enter. Why it cannot serve (a link, not a
// folder, another user's); empty when it now is a folder of the user's alone.
std::string makeOwnFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder.parent_path(), ignored);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return folder.string() + " cannot be made (" + std::generic_category().message(errno) + ")";
  }
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    return folder.string() + " cannot be used (" + std::generic_category().message(errno) + ")";
  }
  if (S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & kOthersBits) != 0 &&
      chmod(folder.c_str(), 0700) == 0 && lstat(folder.c_str(), &info) != 0) {
    return folder.string() + " cannot be used (" + std::generic_category().message(errno) + ")";
  }
  return isPrivateFolder(info) ? std::string() : refusal(folder, info);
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
    return {{}, refused.empty() ? fallbackRefused : refused + "; " + fallbackRefused};
  }
  if (refused.empty()) return {fallback, {}};
  return {fallback,
          "The run-time folder " + refused + ": " + fallback.string() + " serves instead"};
}

std::filesystem::path runtimeRoot() { return runtimeFolder().path; }

std::filesystem::path programDir() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace platform
