// The device library's own log: when SystemLogFilePath names a file, the library appends a line
// there for each device start, stop and failure. No file, no log. Thread-safe.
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
