// Where the exchange library's log lines go.
#include "ExchangeLog.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "NoDestructor.h"

namespace {

// Both logExchange and setExchangeLogSink hold this one lock, so a sink is never swapped while a
// line is being passed to it, and lines from different threads never interleave.
std::mutex& logLock() {
  static std::mutex lock;
  return lock;
}

std::function<void(std::string_view)>& logSink() {
  static NoDestructor<std::function<void(std::string_view)>> sink;
  return sink.get();
}

// The loading program's own log function, when its executable exports one.
HostLogFunction* hostLog() {
  // Looked up once, on the first line logged, and then cached; dlsym gives null when nothing
  // loaded exports the name, which sends lines on to standard error.
  static HostLogFunction* const function =
      reinterpret_cast<HostLogFunction*>(dlsym(RTLD_DEFAULT, kHostLogFunctionName));
  return function;
}

}  // namespace

void logExchange(std::string_view line) {
  std::lock_guard<std::mutex> guard(logLock());
  if (logSink()) {
    logSink()(line);
    return;
  }
  if (HostLogFunction* host = hostLog()) {
    // A string_view need not end in a zero byte, and the host function needs one, so the line is
    // copied first.
    host(std::string(line).c_str());
    return;
  }
  // The prefix, line and line end are built into one string and written with a single fwrite.
  const std::string text = "SondrelAPI: " + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void setExchangeLogSink(std::function<void(std::string_view)> sink) {
  std::lock_guard<std::mutex> guard(logLock());
  logSink() = std::move(sink);
}
