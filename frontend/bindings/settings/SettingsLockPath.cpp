// Moving aside what stands where a settings file's lock file must go.
#include "SettingsLockPath.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QMutex>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "SettingsCommit.h"

namespace ravix {
namespace {

QMutex inTheWayMutex;
QList<SettingsLockInTheWay> inTheWayList;  // guarded by inTheWayMutex

bool pathTaken(const QByteArray& path) {
  struct stat info {};
  return ::lstat(path.constData(), &info) == 0;
}

// A name beside `lockPath` that is not taken yet, with the date and time of now.
QString asideName(const QString& lockPath) {
  const QString base = lockPath + QStringLiteral(".in-the-way-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = base;
  for (int n = 2; pathTaken(QFile::encodeName(name)); ++n) {
    name = base + QLatin1Char('-') + QString::number(n);
  }
  return name;
}

}  // namespace

QString settingsLockPath(const QString& settingsFile) {
  return settingsFile + QStringLiteral(".lock");
}

bool settingsLockBlocked(const QString& settingsFile) {
  struct stat info {};
  const QByteArray lock = QFile::encodeName(settingsLockPath(settingsFile));
  if (::lstat(lock.constData(), &info) != 0) return false;
  return !S_ISREG(info.st_mode);
}

std::optional<SettingsLockInTheWay> clearSettingsLockPath(const QString& settingsFile) {
  if (settingsFile.isEmpty() || !settingsLockBlocked(settingsFile)) return std::nullopt;
  SettingsLockInTheWay found{settingsFile, settingsLockPath(settingsFile), QString(), QString()};
  const QString aside = asideName(found.lockPath);
  if (std::rename(QFile::encodeName(found.lockPath).constData(),
                  QFile::encodeName(aside).constData()) == 0) {
    found.movedTo = aside;
    qCritical().noquote() << QStringLiteral(
                                 "  Something that is not a lock file is where the settings of %1 "
                                 "are locked while they are saved (%2): it is kept as %3")
                                 .arg(settingsFile, found.lockPath, aside);
  } else {
    found.error = QString::fromLocal8Bit(std::strerror(errno));
    qCritical().noquote() << QStringLiteral(
                                 "  Something that is not a lock file is where the settings of %1 "
                                 "are locked while they are saved (%2), and it cannot be moved "
                                 "aside (%3): these settings cannot be saved")
                                 .arg(settingsFile, found.lockPath, found.error);
  }
  {
    QMutexLocker lock(&inTheWayMutex);
    inTheWayList.append(found);
  }
  emit SettingsWriteReports::instance().settingsLockInTheWay(settingsFile);
  return found;
}

QList<SettingsLockInTheWay> takeSettingsLocksInTheWay() {
  QMutexLocker lock(&inTheWayMutex);
  return std::exchange(inTheWayList, {});
}

}  // namespace ravix
