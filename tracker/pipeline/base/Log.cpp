// Formatting and appending the lines of the tracker log.
#include "Log.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>

#include "ClassicLocale.h"
#include "Clock.h"

namespace vistrel {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void WriteAll(const std::filesystem::path& file, const char* mode, const std::string& text) {
  File handle(std::fopen(file.c_str(), mode));
  if (!handle) return;
  std::fwrite(text.data(), 1, text.size(), handle.get());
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
  if (firstCall_) {
    firstCall_ = false;
    StartSession(file);
    return;
  }
  ++lineCount_;
  AppendLine(file, message);
}

void TrackerLog::StartSession(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  const bool restart = !error && size > kRestartAboveBytes;
  const std::tm now = LocalNow();
  const std::string header =
      FormatClassic(
          "\n\n\n\nStart of new session at time: %02d:%02d:%02d  %02d/%02d/%d\n"
          "Vistrel Version: %s\n\n",
          now.tm_hour, now.tm_min, now.tm_sec, now.tm_mon + 1, now.tm_mday, now.tm_year + 1900,
          productVersion_.c_str()) +
      "\tCount \tFrame \tTime \tText\n";
  WriteAll(file, restart ? "wb" : "ab", header);
}

void TrackerLog::AppendLine(const std::filesystem::path& file, std::string_view message) {
  const LogFrameInfo info = frameInfoSource_ ? frameInfoSource_() : LogFrameInfo{};
  const std::tm now = LocalNow();
  const std::string text(message);
  const std::string line = FormatClassic(
      "%5d\t  %5d\t %6.1lf     %20s\t%02d:%02d:%02d\t%02d/%02d/%d\tFPS: %3.1lf\n", lineCount_,
      info.frameCount, GetTimeMs(true) / 1000.0, text.c_str(), now.tm_hour, now.tm_min, now.tm_sec,
      now.tm_mon + 1, now.tm_mday, now.tm_year + 1900, info.framesPerSecond);
  WriteAll(file, "ab", line);
}

TrackerLog& ProcessLog() {
  static TrackerLog log;
  return log;
}

void LogMessage(std::string_view message) { ProcessLog().Write(message); }

}  // namespace vistrel
