// Builds the shared-memory names of the named sections and kernel objects from the run's prefix,
// the object's kind, the user and the object's name, and finds the user's folder for them.
#include "platform/IpcName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/UsersOwnPaths.h"

namespace platform {
namespace {

// Bytes kept as they are; everything else becomes "%XX". '~' is never kept, so the first '~' in
// a name always ends the kind tag and (prefix, kind, name) can be read back unambiguously.
bool isKept(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '{' || c == '}';
}

void appendEncoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (isKept(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
}

std::string_view kindTag(IpcKind kind) {
  switch (kind) {
    case IpcKind::Section:
      return "sec~";
    case IpcKind::Mutex:
      return "mtx~";
    case IpcKind::Semaphore:
      return "sem~";
    case IpcKind::Event:
      return "evt~";
  }
  return "unk~";
}

// The object subfolder of `runtimeFolder`, made when missing; empty when either is not private.
std::filesystem::path privateObjectFolder(const std::filesystem::path& runtimeFolder) {
  if (!runtimeFolder.is_absolute() || !isFolderOfUsersAlone(runtimeFolder, LinkAtFolder::Followed))
    return {};
  const std::filesystem::path folder = runtimeFolder / kIpcObjectSubfolder;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return isFolderOfUsersAlone(folder) ? folder : std::filesystem::path();
}

}  // namespace

std::filesystem::path ipcObjectFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] != '\0') {
    if (auto folder = privateObjectFolder(runtime); !folder.empty()) return folder;
  }
  const std::filesystem::path sessionFolder =
      std::filesystem::path("/run/user") / std::to_string(geteuid());
  if (auto folder = privateObjectFolder(sessionFolder); !folder.empty()) return folder;
  return kSharedMemoryFolder;
}

std::optional<std::string> ipcName(IpcKind kind, std::string_view name) {
  if (name.empty()) return std::nullopt;
  const char* prefix = std::getenv(kIpcPrefixVariable);
  std::string result = "/";
  if (prefix != nullptr) appendEncoded(result, prefix);
  result += kindTag(kind);
  result += std::to_string(geteuid());
  result += '~';
  appendEncoded(result, name);
  if (result.size() - 1 > kMaxIpcNameBytes) return std::nullopt;
  return result;
}

std::optional<std::string> prefixedFileName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const char* prefix = std::getenv(kIpcPrefixVariable);
  std::string result;
  if (prefix != nullptr && prefix[0] != '\0') {
    appendEncoded(result, prefix);
    result += '~';
  }
  appendEncoded(result, name);
  if (result.size() > kMaxIpcNameBytes || result == "." || result == "..") return std::nullopt;
  return result;
}

bool ipcPrefixLeavesRoomFor(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    for (IpcKind kind : {IpcKind::Section, IpcKind::Mutex, IpcKind::Semaphore, IpcKind::Event}) {
      if (!ipcName(kind, name)) return false;
    }
    if (!prefixedFileName(name)) return false;
  }
  return true;
}

}  // namespace platform
