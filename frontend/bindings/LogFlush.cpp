// The registered log flusher.
#include "LogFlush.h"

#include <atomic>

namespace ravix {
namespace {
std::atomic<LogFlusher> registeredFlusher{nullptr};
}  // namespace

void setLogFlusher(LogFlusher flusher) { registeredFlusher.store(flusher); }

void flushLog() {
  if (LogFlusher flusher = registeredFlusher.load()) flusher();
}

}  // namespace ravix
