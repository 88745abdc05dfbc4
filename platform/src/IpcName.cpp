// Builds the shared-memory names of the named sections and kernel objects from the run's prefix,
// the object's kind, the user and the object's name.
#include "platform/IpcName.h"

#include <unistd.h>

#include <cstdlib>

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

}  // namespace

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

}  // namespace platform
