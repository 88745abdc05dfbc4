// Keeping aside settings files with lines that are not settings.
#include "UnreadableSettings.h"

#include <QDateTime>
#include <QDebug>
#include <QMutex>
#include <utility>

#include "SettingsCommit.h"
#include "SettingsFileAtName.h"

namespace ravix {
namespace {

// Any thread may set a file aside, so every read or change of setAsideFiles takes this lock.
QMutex setAsideMutex;
QList<UnreadableSettingsFile> setAsideFiles;  // guarded by setAsideMutex

}  // namespace

// The copy is named after the file and the current second; that name is tried first, then the same
// name with -2, -3 and so on up to -100, and the loop stops at the first putFile that reports
// Written.
UnreadableSettingsFile keepUnreadableSettingsAside(const QString& file, const QByteArray& bytes) {
  const QString base = file + QStringLiteral(".unreadable-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // rewritten is true from the start, whether or not a copy is made; keptAs stays empty unless a
  // write succeeds.
  UnreadableSettingsFile setAside{file, QString(), true};
  for (int n = 1; n <= 100 && setAside.keptAs.isEmpty(); ++n) {
    const QString name = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
    if (putFile(name, bytes, FileIdentity{}, 0600).kind == FilePut::Kind::Written) {
      setAside.keptAs = name;
    }
  }
  if (setAside.keptAs.isEmpty()) {
    qCritical().noquote() << QStringLiteral(
                                 "  The settings file %1 has lines that are not settings, and no "
                                 "copy of it can be made beside it")
                                 .arg(file);
  } else {
    qCritical().noquote() << QStringLiteral(
                                 "  The settings file %1 has lines that are not settings: the file "
                                 "as it was is kept as %2, and the settings read from it stay")
                                 .arg(file, setAside.keptAs);
  }
  {
    QMutexLocker lock(&setAsideMutex);
    setAsideFiles.append(setAside);
  }
  // Sent after the append, so a receiver that takes the list on this signal finds this file in it.
  emit SettingsWriteReports::instance().unreadableSettingsSetAside(file);
  return setAside;
}

QList<UnreadableSettingsFile> takeSetAsideSettingsFiles() {
  QMutexLocker lock(&setAsideMutex);
  // Swapping in an empty list under the same lock hands out each entry once, and none is lost
  // between reading and clearing.
  return std::exchange(setAsideFiles, {});
}

}  // namespace ravix
