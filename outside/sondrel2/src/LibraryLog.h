// The device library's own log: when SystemLogFilePath (or, from the start, the test control
// SONDREL2_SIM_LOG_FILE) names a file, the library appends a line there for each device start,
// stop and failure and each change of a device's gaze filter. No file, no log. Thread-safe.
#pragma once

#include <mutex>
#include <string>

namespace sondrel2 {

class LibraryLog {
 public:
  void setPath(const std::string& path);
  void write(const std::string& line);

 private:
  std::mutex mutex_;
  std::string path_;
};

}  // namespace sondrel2
