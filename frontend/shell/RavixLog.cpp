// The front end's log file, its lock and its two message handlers.
#include "RavixLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "LogFlush.h"
#include "platform/DataFolders.h"

namespace ravix {
namespace {

// The file and its stream, guarded by one lock; the stream is bound while the file is open.
struct LogState {
  std::mutex lock;
  QFile file{QStringLiteral("log.txt")};
  QTextStream stream;
};

LogState& logState() {
  static LogState state;
  return state;
}

void writeHeaderLocked(LogState& state) {
  state.stream << "\n\n" << QDateTime::currentDateTime().toString(Qt::TextDate) << '\n';
  state.stream.flush();
}

void writeLine(const QString& message, bool abortAfter) {
  LogState& state = logState();
  {
    std::lock_guard guard(state.lock);
    if (state.file.isOpen()) {
      state.stream << message << '\n';
      state.stream.flush();
    }
  }
  if (abortAfter) std::abort();
}

}  // namespace

QString defaultLogPath() {
  const std::filesystem::path folder = platform::runtimeRoot();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return {};
  return QString::fromStdString((folder / "Ravix_log.txt").generic_string());
}

bool openLogFile(const QString& path) {
  LogState& state = logState();
  std::lock_guard guard(state.lock);
  std::printf("Writing log to: %s\n", qPrintable(path));
  std::printf("Log File Size: %lld\n", static_cast<long long>(state.file.size()));
  std::fflush(stdout);
  if (!state.file.isOpen()) {
    state.file.setFileName(path);
    const bool full = QFileInfo(path).size() >= kLogSizeLimitBytes;
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Text | (full ? QIODevice::Truncate : QIODevice::Append);
    if (!state.file.open(mode)) {
      std::fprintf(stderr, "Cannot open the log %s: %s\n", qPrintable(path),
                   qPrintable(state.file.errorString()));
      return false;
    }
  }
  state.stream.setDevice(&state.file);
  writeHeaderLocked(state);
  setLogFlusher(&flushRavixLog);
  return true;
}

void writeLogHeader() {
  LogState& state = logState();
  std::lock_guard guard(state.lock);
  if (state.file.isOpen()) writeHeaderLocked(state);
}

QString logFileName() {
  LogState& state = logState();
  std::lock_guard guard(state.lock);
  return state.file.fileName();
}

void flushRavixLog() {
  LogState& state = logState();
  std::lock_guard guard(state.lock);
  if (!state.file.isOpen()) return;
  state.stream.flush();
  state.file.flush();
}

void closeLogFile() {
  setLogFlusher(nullptr);
  LogState& state = logState();
  std::lock_guard guard(state.lock);
  state.stream.flush();
  state.stream.setDevice(nullptr);
  state.file.close();
}

void logMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  writeLine(message, type == QtFatalMsg);
}

void verboseMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  writeLine(message, type == QtFatalMsg);
}

}  // namespace ravix
