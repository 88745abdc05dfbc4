// Writing front-end settings and reporting a failed write.
#include "SettingsCommit.h"

#include <QDebug>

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

}  // namespace

SettingsWriteReports& SettingsWriteReports::instance() {
  static SettingsWriteReports reports;
  return reports;
}

bool commitSettings(QSettings& settings) {
  // QSettings reads the lines of a group only when the group is first asked for, tells of lines it
  // could not read only to the object that read them, and keeps telling so after its writes; its
  // next write leaves those lines out.
  settings.allKeys();
  if (settings.status() == QSettings::FormatError) setAsideUnreadableSettings(settings.fileName());
  settings.sync();
  const QSettings::Status status = settings.status();
  if (status == QSettings::NoError) return true;
  if (status == QSettings::FormatError && settingsFileReadsCleanly(settings.fileName())) {
    return true;
  }
  const QString reason =
      reasonText(status == QSettings::FormatError ? QSettings::AccessError : status);
  qCritical().noquote()
      << QStringLiteral("  Settings could not be saved to %1: %2").arg(settings.fileName(), reason);
  emit SettingsWriteReports::instance().writeFailed(settings.fileName(), reason);
  return false;
}

}  // namespace ravix
