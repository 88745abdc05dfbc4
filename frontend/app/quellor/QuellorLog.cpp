// Quellor's log.
#include "QuellorLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <iostream>

#include "platform/DataFolders.h"
#include "platform/FileContents.h"
#include "platform/PathAside.h"
#include "platform/PathDescription.h"
#include "platform/UsersOwnPaths.h"

namespace quellor {
namespace {

constexpr const char* kLogFileName = "Quellor_log.txt";

// Opens the log in `folder` for appending. What is not a regular file of the user's own there
// (a link, a FIFO, a folder, a device, another user's file, a hard link) is moved aside first,
// and `told` says what and whose it was and where it went.
platform::OwnRegularFile openLog(const std::filesystem::path& folder, std::string& told) {
  const std::filesystem::path file = folder / kLogFileName;
  constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND;
  platform::OwnRegularFile log = platform::openOwnRegularFile(file, kFlags, 0600);
  if (log.status() != platform::OwnFileStatus::Refused) return log;
  const std::string what = platform::describePath(file).what;
  const platform::MovedAside moved = platform::movePathAside(file);
  if (moved.movedTo.empty()) {
    told = "The log's place " + file.string() + " holds " + what + ", which cannot be moved (" +
           moved.error + ")";
    return log;
  }
  told = "The log's place " + file.string() + " held " + what + ": it is kept as " +
         moved.movedTo.string();
  return platform::openOwnRegularFile(file, kFlags, 0600);
}

// Appends `line` to the log in `folder`; false when no log could be opened there.
bool appendToLog(const std::filesystem::path& folder, const std::string& line, std::string& told) {
  if (folder.empty()) return false;
  const platform::OwnRegularFile log = openLog(folder, told);
  if (!told.empty()) std::cerr << told << '\n' << std::flush;
  if (!log) return false;
  return (told.empty() || platform::writeAll(log.fd(), told + "\n")) &&
         platform::writeAll(log.fd(), line);
}

}  // namespace

void logLine(const std::string& text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  const std::string line =
      std::string(stamp) + " Quellor[" + std::to_string(getpid()) + "] " + text + "\n";
  std::cerr << line << std::flush;
  std::string told;
  if (appendToLog(platform::runtimeRoot(), line, told) || !told.empty()) return;
  // The folder may be gone since it was looked for (a cleaner of old run-time files): look again.
  appendToLog(platform::runtimeFolder().path, line, told);
}

}  // namespace quellor
