// Whole-file reads and replacing writes.
#include "AtomicFile.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>

#include "platform/FileContents.h"

namespace sondrel2 {

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  platform::FileBytes read = platform::readRegularFile(path, kMaxReadBytes);
  if (!read) return std::nullopt;
  return std::move(read.bytes);
}

std::optional<pid_t> temporaryFileWriter(const std::string& target, const std::string& name) {
  const std::string prefix = target + ".tmp";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
    return std::nullopt;
  }
  const char* const end = name.data() + name.size();
  const char* at = name.data() + prefix.size();
  long pid = 0;
  auto [afterPid, pidError] = std::from_chars(at, end, pid);
  if (pidError != std::errc() || afterPid == at || pid <= 0 || afterPid == end ||
      *afterPid != '-') {
    return std::nullopt;
  }
  at = afterPid + 1;
  unsigned long long count = 0;
  auto [afterCount, countError] = std::from_chars(at, end, count);
  if (countError != std::errc() || afterCount == at || afterCount != end) return std::nullopt;
  return static_cast<pid_t>(pid);
}

void removeAbandonedTemporaryFiles(const std::filesystem::path& path) {
  std::error_code error;
  const std::string target = path.filename().string();
  for (std::filesystem::directory_iterator
           entry(path.parent_path().empty() ? "." : path.parent_path(), error),
       end;
       !error && entry != end; entry.increment(error)) {
    const std::optional<pid_t> writer =
        temporaryFileWriter(target, entry->path().filename().string());
    if (!writer) continue;
    // Only a writer that has ended leaves its file for good; one of a running process (this one
    // included) may be in the middle of its write.
    if (::kill(*writer, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (::lstat(entry->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    ::unlink(entry->path().c_str());
  }
}

bool replaceFile(const std::filesystem::path& path, const std::string& content) {
  if (path.empty() || path.filename().empty()) return false;
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  removeAbandonedTemporaryFiles(path);
  std::filesystem::path temporary = path;
  static std::atomic<unsigned> counter{0};
  temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  // A FIFO, a folder, a device or a link at the temporary name fails the write at once.
  return platform::replaceFileContents(path, temporary, content);
}

}  // namespace sondrel2
