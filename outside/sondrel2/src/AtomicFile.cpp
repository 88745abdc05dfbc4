// Whole-file reads and replacing writes.
#include "AtomicFile.h"

#include <unistd.h>

#include <atomic>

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
  // A FIFO, a folder, a device or a link at the temporary name fails the write at once.
  return platform::replaceFileContents(path, temporary, content);
}

}  // namespace sondrel2
