// Where the calibration engine's log lines go.
#include "CalibrationLog.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "NoDestructor.h"

namespace {

std::mutex& logLock() {
  static std::mutex lock;
  return lock;
}

std::function<void(std::string_view)>& logSink() {
  static NoDestructor<std::function<void(std::string_view)>> sink;
  return sink.get();
}

}  // namespace

void logCalibration(std::string_view line) {
  std::lock_guard<std::mutex> guard(logLock());
  if (logSink()) {
    logSink()(line);
    return;
  }
  const std::string text = "SondrelAPI: " + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void setCalibrationLogSink(std::function<void(std::string_view)> sink) {
  std::lock_guard<std::mutex> guard(logLock());
  logSink() = std::move(sink);
}
