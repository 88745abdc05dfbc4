// The tracker log "Log.txt" in the data folder: one line an event, written by the frame thread
// and the user-interface thread alike. Failure lines begin with "**** ". The file is opened and
// closed for every line, so it can be read or deleted while the tracker runs.
//
// The first line of a process only starts the session: it writes the start header and the
// column line (starting a new file when the old one is larger than 100,000 bytes) and its own
// text is not logged. Every later call writes one line with its number, the camera's frame
// count, the seconds since the clock's start, the text right-aligned in 20 characters (longer
// texts whole), the local date and time and the tracker's frame rate. Numbers are written in
// the "C" locale; the file is UTF-8 text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

// What a log line reports about the frame pipeline.
struct LogFrameInfo {
  std::int32_t frameCount = 0;   // the camera layer's frame counter
  double framesPerSecond = 0.0;  // the frame thread's measured rate
};

// One log file. Every member may be called from any thread; a line is formatted and written
// under one lock, so two threads never interleave lines or share a line number.
class TrackerLog {
 public:
  // A log file that is larger than this when the process first writes to it starts afresh.
  static constexpr std::uintmax_t kRestartAboveBytes = 100'000;

  TrackerLog() = default;
  TrackerLog(const TrackerLog&) = delete;
  TrackerLog& operator=(const TrackerLog&) = delete;

  // The folder that holds "Log.txt" (start-up sets the data folder). Until a folder is set,
  // Write does nothing at all: it neither starts the session nor counts the line.
  void SetFolder(std::filesystem::path folder);

  // The product version written into the start header.
  void SetProductVersion(std::string version);

  // Where lines take the frame count and rate from; called under the log's lock, so it must not
  // log itself. Without a source both are 0.
  void SetFrameInfoSource(std::function<LogFrameInfo()> source);

  // Appends the message as described above. Never fails visibly: a file that cannot be opened
  // loses that line (its number is still used up) and the next call tries again.
  void Write(std::string_view message);

  // Appends a line of the exchange library's log (a failure, written as one with "**** "). A
  // line that comes before the session started (the library logs as it loads, before the
  // folder is known) goes to standard error at once and is written right after the session's
  // start, so it is neither lost nor taken for the session's first call.
  void WriteLibraryLine(std::string_view line);

  // Path of the log file, empty while no folder is set.
  std::filesystem::path path() const;

 private:
  void StartSession(const std::filesystem::path& file);
  void AppendLine(const std::filesystem::path& file, std::string_view message);

  mutable std::mutex mutex_;
  std::filesystem::path folder_;
  std::string productVersion_;
  std::function<LogFrameInfo()> frameInfoSource_;
  bool firstCall_ = true;
  std::int32_t lineCount_ = 0;
  std::vector<std::string> waitingLibraryLines_;
};

// The tracker's process-wide log.
TrackerLog& ProcessLog();

// Writes a line to the process-wide log; see TrackerLog::Write.
void LogMessage(std::string_view message);

}  // namespace vistrel

// The tracker's log as the exchange library finds it (kHostLogFunctionName in the library's
// ExchangeLog.h): the library's lines, such as a calibration file it could not save, go to
// ProcessLog().WriteLibraryLine. Every program that links this log exports it from its
// executable (the link option of vistrel_pipeline).
extern "C" __attribute__((visibility("default"))) void MorvaneHostLogLine(const char* line);
