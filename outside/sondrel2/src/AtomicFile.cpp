// Whole-file reads and replacing writes.
#include "AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/FileContents.h"

namespace sondrel2 {

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  platform::FileBytes read = platform::readRegularFile(path, kMaxReadBytes);
  if (!read) return std::nullopt;
  return std::move(read.bytes);
}

bool replaceFile(const std::filesystem::path& path, const std::string& content) {
  if (path.empty() || path.filename().empty()) return false;
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::filesystem::path temporary = path;
  static std::atomic<unsigned> counter{0};
  temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* data = content.data();
  std::size_t left = content.size();
  bool ok = true;
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      ok = false;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace sondrel2
