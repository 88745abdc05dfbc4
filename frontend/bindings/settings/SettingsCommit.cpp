// Writing front-end settings and reporting a failed write.
#include "SettingsCommit.h"

#include <QDebug>
#include <QMutex>
#include <algorithm>
#include <utility>

#include "LegacyIniText.h"
#include "SettingsFilePath.h"
#include "SettingsLockPath.h"
#include "SettingsWorkingCopies.h"
#include "UnreadableSettings.h"

namespace ravix {
namespace {

QString reasonText(QSettings::Status status) {
  switch (status) {
    case QSettings::AccessError:
      return QStringLiteral("the file or its folder cannot be written");
    case QSettings::FormatError:  // a read error: a file that cannot be written clean again
    case QSettings::NoError:
      break;
  }
  return QString();
}

QMutex failedWritesMutex;
QList<FailedSettingsWrite> failedWrites;  // guarded by failedWritesMutex

}  // namespace

void reportFailedSettingsWrite(const QString& fileName, const QString& reason) {
  qCritical().noquote()
      << QStringLiteral("  Settings could not be saved to %1: %2").arg(fileName, reason);
  {
    QMutexLocker lock(&failedWritesMutex);
    const bool known =
        std::any_of(failedWrites.cbegin(), failedWrites.cend(),
                    [&](const FailedSettingsWrite& write) { return write.fileName == fileName; });
    if (!known) failedWrites.append({fileName, reason});
  }
  emit SettingsWriteReports::instance().writeFailed(fileName, reason);
}

namespace {

// Reports a failed write of the settings object's file, named as the person knows it.
void reportFailure(const QString& fileName, const QString& reason) {
  reportFailedSettingsWrite(settingsFileAtItsName(fileName), reason);
}

}  // namespace

SettingsWriteReports& SettingsWriteReports::instance() {
  static SettingsWriteReports reports;
  return reports;
}

bool commitSettings(QSettings& settings) {
  clearSettingsFilePath(settings.fileName(), SettingsFileUse::Written);
  if (settingsFileIsLink(settings.fileName())) {
    reportFailure(settings.fileName(),
                  QStringLiteral("it is a link, which cannot be replaced by a file of its own"));
    return false;
  }
  clearSettingsLockPath(settings.fileName());
  // Read again by the write below once converted, so no value of the file is written back cut.
  convertLegacySettingsFile(settings.fileName());
  if (settingsLockBlocked(settings.fileName())) {
    reportFailure(settings.fileName(), QStringLiteral("%1 is in the way of its lock file")
                                           .arg(settingsLockPath(settings.fileName())));
    return false;
  }
  // QSettings reads the lines of a group only when the group is first asked for, tells of lines it
  // could not read only to the object that read them, and keeps telling so after its writes; its
  // next write leaves those lines out.
  settings.allKeys();
  if (settings.status() == QSettings::FormatError) {
    setAsideUnreadableSettings(settingsFileAtItsName(settings.fileName()));
  }
  settings.sync();
  const QSettings::Status status = settings.status();
  const bool synced =
      status == QSettings::NoError ||
      (status == QSettings::FormatError && settingsFileReadsCleanly(settings.fileName()));
  if (synced) {
    // A working copy (SettingsWorkingCopies) is written to its name now.
    QString reason;
    if (saveSettingsWorkingCopy(settings.fileName(), &reason)) return true;
    reportFailure(settings.fileName(), reason);
    return false;
  }
  const QString reason =
      reasonText(status == QSettings::FormatError ? QSettings::AccessError : status);
  reportFailure(settings.fileName(), reason);
  return false;
}

QList<FailedSettingsWrite> takeFailedSettingsWrites() {
  QMutexLocker lock(&failedWritesMutex);
  return std::exchange(failedWrites, {});
}

}  // namespace ravix
