// Formatting and appending the lines of the tracker log.
#include "Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "ClassicLocale.h"
#include "Clock.h"

namespace vistrel {
namespace {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The reentrant form, since the frame thread and the user-interface thread both log.
  localtime_r(&now, &local);
  return local;
}

enum class OpenMode { kAppend, kStartAfresh };

// Writes the text at the end of the file (or in its place). Opened without blocking and
// checked: a FIFO or a device at the log's name loses the text rather than stopping the thread
// that logs (the frame thread among them) until someone reads it.
void WriteAll(const std::filesystem::path& file, OpenMode mode, const std::string& text) {
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC;
  if (mode == OpenMode::kStartAfresh) flags |= O_TRUNC;
  // The 0644 mode applies only when the file is created.
  const int fd = ::open(file.c_str(), flags, 0644);
  if (fd < 0) return;
  struct stat status {};
  // Anything other than a regular file is closed without a byte written.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      // An interrupted write is retried; a short write continues from where it stopped; an error
      // or a zero count drops the rest of the text.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
}

}  // namespace

void TrackerLog::SetFolder(std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  folder_ = std::move(folder);
}

void TrackerLog::SetProductVersion(std::string version) {
  std::lock_guard lock(mutex_);
  productVersion_ = std::move(version);
}

void TrackerLog::SetFrameInfoSource(std::function<LogFrameInfo()> source) {
  std::lock_guard lock(mutex_);
  frameInfoSource_ = std::move(source);
}

std::filesystem::path TrackerLog::path() const {
  std::lock_guard lock(mutex_);
  return folder_.empty() ? std::filesystem::path() : folder_ / "Log.txt";
}

void TrackerLog::Write(std::string_view message) {
  std::lock_guard lock(mutex_);
  if (folder_.empty()) return;
  const std::filesystem::path file = folder_ / "Log.txt";
  // The session's first call writes the header and then the library lines queued before it, but
  // not its own message.
  if (firstCall_) {
    firstCall_ = false;
    StartSession(file);
    // exchange empties the queue, so each waiting line is written once.
    for (const std::string& line : std::exchange(waitingLibraryLines_, {})) {
      ++lineCount_;
      AppendLine(file, line);
    }
    return;
  }
  // The number is taken before writing, so a line lost to a failed open still uses it up; the
  // first logged line is 1.
  ++lineCount_;
  AppendLine(file, message);
}

void TrackerLog::WriteLibraryLine(std::string_view line) {
  const std::string text = "**** " + std::string(line);
  {
    std::lock_guard lock(mutex_);
    if (folder_.empty() || firstCall_) {
      waitingLibraryLines_.push_back(text);
      const std::string said = "Vistrel: " + text + "\n";
      std::fwrite(said.data(), 1, said.size(), stderr);
      return;
    }
  }
  // Write is called after the lock is released, since it takes the same non-recursive mutex.
  Write(text);
}

void TrackerLog::StartSession(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  // A missing file gives an error and so appends, which creates it; a 150,000-byte file starts
  // afresh, one of exactly 100,000 bytes does not.
  const bool restart = !error && size > kRestartAboveBytes;
  const std::tm now = LocalNow();
  const std::string header =
      FormatClassic(
          "\n\n\n\nStart of new session at time: %02d:%02d:%02d  %02d/%02d/%d\n"
          "Vistrel Version: %s\n\n",
          now.tm_hour, now.tm_min, now.tm_sec, now.tm_mon + 1, now.tm_mday, now.tm_year + 1900,
          productVersion_.c_str()) +
      "\tCount \tFrame \tTime \tText\n";
  WriteAll(file, restart ? OpenMode::kStartAfresh : OpenMode::kAppend, header);
}

void TrackerLog::AppendLine(const std::filesystem::path& file, std::string_view message) {
  const LogFrameInfo info = frameInfoSource_ ? frameInfoSource_() : LogFrameInfo{};
  const std::tm now = LocalNow();
  const std::string text(message);
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900; seconds since start keep
  // one decimal, and %20s pads shorter texts on the left.
  const std::string line = FormatClassic(
      "%5d\t  %5d\t %6.1lf     %20s\t%02d:%02d:%02d\t%02d/%02d/%d\tFPS: %3.1lf\n", lineCount_,
      info.frameCount, GetTimeMs(true) / 1000.0, text.c_str(), now.tm_hour, now.tm_min, now.tm_sec,
      now.tm_mon + 1, now.tm_mday, now.tm_year + 1900, info.framesPerSecond);
  WriteAll(file, OpenMode::kAppend, line);
}

// Built on first use; the static's initialisation is thread-safe.
TrackerLog& ProcessLog() {
  static TrackerLog log;
  return log;
}

void LogMessage(std::string_view message) { ProcessLog().Write(message); }

}  // namespace vistrel

void MorvaneHostLogLine(const char* line) {
  if (line != nullptr) vistrel::ProcessLog().WriteLibraryLine(line);
}
