// Quellor's log.
#include "QuellorLog.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/DataFolders.h"

namespace quellor {

void logLine(const std::string& text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  const std::string line =
      std::string(stamp) + " Quellor[" + std::to_string(getpid()) + "] " + text + "\n";
  std::cerr << line << std::flush;
  const std::filesystem::path folder = platform::runtimeRoot();
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::ofstream file(folder / "Quellor_log.txt", std::ios::app);
  if (file) file << line;
}

}  // namespace quellor
