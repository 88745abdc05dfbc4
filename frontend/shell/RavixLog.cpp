// The front end's log file, its lock and its two message handlers.
#include "RavixLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "LogFlush.h"
#include "PathInTheWay.h"
#include "platform/DataFolders.h"
#include "platform/PathDescription.h"
#include "platform/UsersOwnPaths.h"

namespace ravix {
namespace {

// The file and its stream, guarded by one lock; the stream is bound while the file is open.
struct LogState {
  std::mutex lock;
  QString name{
      QStringLiteral("log.txt")};  // the file opened by descriptor keeps no name of its own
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

// The log's descriptor: what is not a regular file of the user's own with one name at the log's
// name (a link, a FIFO, a folder, a device, another user's file, a hard link) is moved aside
// first, and `movedAside` says what and whose it was and where it went. An emptied log when it
// held kLogSizeLimitBytes or more. -1 (errno set) when no regular file can be opened.
int openLogDescriptor(const QString& path, QString& movedAside) {
  const std::filesystem::path name = QFile::encodeName(path).toStdString();
  constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND;
  platform::OwnRegularFile log = platform::openOwnRegularFile(name, kFlags, 0600);
  if (log.status() == platform::OwnFileStatus::Missing) {
    // The run-time folder may be gone since it was looked for (a cleaner of old run-time files):
    // looking again makes the suite's own folder again.
    platform::runtimeFolder();
    log = platform::openOwnRegularFile(name, kFlags, 0600);
  }
  if (log.status() == platform::OwnFileStatus::Refused) {
    const QString what = QString::fromStdString(platform::describePath(name).what);
    const MovedAside moved = movePathAside(path);
    movedAside = moved.movedTo.isEmpty()
                     ? QStringLiteral("The log's place %1 holds %2, which cannot be moved (%3)")
                           .arg(path, what, moved.error)
                     : QStringLiteral("The log's place %1 held %2: it is kept as %3")
                           .arg(path, what, moved.movedTo);
    std::fprintf(stderr, "%s\n", qPrintable(movedAside));
    log = platform::openOwnRegularFile(name, kFlags, 0600);
  }
  if (!log) {
    errno = log.error();
    return -1;
  }
  struct stat info {};
  if (::fstat(log.fd(), &info) == 0 && info.st_size >= kLogSizeLimitBytes &&
      ::ftruncate(log.fd(), 0) != 0) {
    return -1;
  }
  return log.release();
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
  if (folder.empty()) return {};
  return QString::fromStdString((folder / "Ravix_log.txt").generic_string());
}

bool openLogFile(const QString& path) {
  LogState& state = logState();
  std::lock_guard guard(state.lock);
  std::printf("Writing log to: %s\n", qPrintable(path));
  std::printf("Log File Size: %lld\n",
              static_cast<long long>(state.file.isOpen() ? state.file.size()
                                                         : QFileInfo(state.name).size()));
  std::fflush(stdout);
  QString movedAside;
  if (!state.file.isOpen()) {
    state.name = path;
    const int fd = openLogDescriptor(path, movedAside);
    if (fd < 0 || !state.file.open(fd, QIODevice::WriteOnly | QIODevice::Text | QIODevice::Append,
                                   QFileDevice::AutoCloseHandle)) {
      if (fd >= 0) ::close(fd);
      std::fprintf(stderr, "Cannot open the log %s: %s\n", qPrintable(path),
                   fd < 0 ? std::strerror(errno) : qPrintable(state.file.errorString()));
      return false;
    }
  }
  state.stream.setDevice(&state.file);
  writeHeaderLocked(state);
  if (!movedAside.isEmpty()) {
    state.stream << movedAside << '\n';
    state.stream.flush();
  }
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
  return state.name;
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
