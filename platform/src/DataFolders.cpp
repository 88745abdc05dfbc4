// The data, settings and run-time roots of the suite, from MORVANE_DATA_DIR, the XDG variables
// and the user's home folder.
#include "platform/DataFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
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

std::filesystem::path runtimeRoot() {
  if (auto dataDir = dataDirOverride(); !dataDir.empty()) return dataDir / "run";
  if (auto xdg = xdgVariable("XDG_RUNTIME_DIR"); !xdg.empty()) return xdg;
  return localDataRoot();
}

std::filesystem::path programDir() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace platform
