// Moving aside and remembering what stood in the way of a settings file or its lock.
#include "SettingsInTheWay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <utility>

#include "PathInTheWay.h"
#include "SettingsCommit.h"

namespace ravix {
namespace {

QMutex inTheWayMutex;
QList<SettingsPathInTheWay> inTheWayList;  // guarded by inTheWayMutex
QHash<QString, QElapsedTimer> lastTold;    // by place and kind; guarded by inTheWayMutex

QString placeText(const SettingsPathInTheWay& found) {
  return found.isLock()
             ? QStringLiteral("where the settings of %1 are locked while they are saved (%2)")
                   .arg(found.settingsFile, found.blockedPath)
             : QStringLiteral("where the settings file %1 goes").arg(found.settingsFile);
}

// A thread of this program that began to open the FIFO now at `path` before it was moved waits in
// open() for a writer for ever: a writer that
// opens and closes it at once lets it go, reading nothing. Nothing happens when no one reads it.
void releaseFifoReaders(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0 || !S_ISFIFO(info.st_mode)) return;
  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

}  // namespace

SettingsPathInTheWay moveSettingsPathAside(SettingsPathInTheWay found) {
  const MovedAside moved = movePathAside(found.blockedPath);
  found.movedTo = moved.movedTo;
  found.error = moved.error;
  if (!found.movedTo.isEmpty()) releaseFifoReaders(found.movedTo);
  if (!found.movedTo.isEmpty()) {
    qCritical().noquote() << QStringLiteral(
                                 "  Something that is not a settings file (%1) is %2: "
                                 "it is kept as %3")
                                 .arg(found.what, placeText(found), found.movedTo);
  } else {
    qCritical().noquote() << QStringLiteral(
                                 "  Something that is not a settings file (%1) is %2, "
                                 "and it cannot be moved aside (%3): these settings "
                                 "cannot be read or saved")
                                 .arg(found.what, placeText(found), found.error);
  }
  bool announce = true;
  {
    QMutexLocker lock(&inTheWayMutex);
    const auto same = std::find_if(
        inTheWayList.begin(), inTheWayList.end(), [&](const SettingsPathInTheWay& listed) {
          return listed.blockedPath == found.blockedPath && listed.what == found.what &&
                 listed.movedTo.isEmpty() == found.movedTo.isEmpty();
        });
    if (same != inTheWayList.end()) {
      const int times = same->times + 1;
      *same = found;
      same->times = times;
    } else {
      inTheWayList.append(found);
    }
    QElapsedTimer& told = lastTold[found.blockedPath + QLatin1Char('\n') + found.what];
    announce = !told.isValid() || told.elapsed() >= kRepeatTellPeriodMs;
    if (announce) told.start();
  }
  if (announce) emit SettingsWriteReports::instance().settingsPathInTheWay(found.settingsFile);
  return found;
}

void reportLinkReplacedByCopy(const QString& settingsFile, const QString& target) {
  SettingsPathInTheWay found{settingsFile, settingsFile, QStringLiteral("a link to a file"),
                             QString(),    QString(),    target};
  {
    QMutexLocker lock(&inTheWayMutex);
    inTheWayList.append(found);
  }
  emit SettingsWriteReports::instance().settingsPathInTheWay(settingsFile);
}

QList<SettingsPathInTheWay> takeSettingsPathsInTheWay() {
  QMutexLocker lock(&inTheWayMutex);
  return std::exchange(inTheWayList, {});
}

}  // namespace ravix
