// Starting Quellor and keeping it informed.
#include "CursorRestoreProgram.h"

#include <linux/close_range.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>

namespace ravix {
namespace {

constexpr int kStartWaitMs = 5000;
constexpr int kReleaseWaitMs = 2000;

}  // namespace

CursorRestoreProgram::CursorRestoreProgram(QString programFolder)
    : folder_(std::move(programFolder)) {}

CursorRestoreProgram::~CursorRestoreProgram() {
  if (!isRunning()) return;
  process_.write("released\n");
  process_.waitForBytesWritten(kReleaseWaitMs);
  process_.closeWriteChannel();
  if (!process_.waitForFinished(kReleaseWaitMs)) {
    qWarning() << "  Quellor did not end when released; ending it";
    process_.kill();
    process_.waitForFinished(kReleaseWaitMs);
  }
}

QString CursorRestoreProgram::programPath() const {
  return QDir(folder_).filePath(QString::fromLatin1(kProgramName));
}

bool CursorRestoreProgram::start(qint64 watchedPid) {
  if (startTried_) return isRunning();
  startTried_ = true;
  // The program and its one argument go to the system as they are: no shell reads them.
  process_.setProgram(programPath());
  process_.setArguments({QString::number(watchedPid)});
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Quellor outlives the front end: it must hold none of its files (the instance lock, say).
  process_.setChildProcessModifier([] { close_range(3, ~0U, CLOSE_RANGE_CLOEXEC); });
  process_.start(QIODevice::ReadWrite);
  if (!process_.waitForStarted(kStartWaitMs)) {
    qCritical() << "The cursor-restore program" << programPath()
                << "could not be started:" << process_.errorString()
                << "- the cursor is hidden without it";
    return false;
  }
  qWarning() << "  Started the cursor-restore program" << programPath() << "for pid" << watchedPid
             << "as pid" << process_.processId();
  return true;
}

void CursorRestoreProgram::tellCursorHidden(bool hidden) {
  if (!isRunning()) return;
  process_.write(hidden ? "hidden\n" : "shown\n");
  process_.waitForBytesWritten(kReleaseWaitMs);
}

}  // namespace ravix
