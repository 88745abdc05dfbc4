// The device library's own log.
#include "LibraryLog.h"

#include <cstdio>

#include "platform/Clock.h"

namespace sondrel2 {

void LibraryLog::setPath(const std::string& path) {
  std::lock_guard lock(mutex_);
  path_ = path;
}

void LibraryLog::write(const std::string& line) {
  std::lock_guard lock(mutex_);
  if (path_.empty()) return;
  // The file is reopened in append mode for each line and closed again, so a new path applies from
  // the next line; when opening fails, the line is dropped without any error.
  std::FILE* file = std::fopen(path_.c_str(), "ae");
  if (!file) return;
  std::fprintf(file, "%.3f Sondrel2: %s\n", platform::nowMs(), line.c_str());
  std::fclose(file);
}

}  // namespace sondrel2
