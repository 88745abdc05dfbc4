// Writing front-end settings and reporting a failed write.
#include "SettingsCommit.h"

#include <QDebug>

namespace ravix {
namespace {

QString reasonText(QSettings::Status status) {
  switch (status) {
    case QSettings::AccessError:
      return QStringLiteral("the file or its folder cannot be written");
    case QSettings::FormatError:
      return QStringLiteral("the file is not a settings file");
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
  settings.sync();
  const QSettings::Status status = settings.status();
  if (status == QSettings::NoError) return true;
  const QString reason = reasonText(status);
  qCritical().noquote()
      << QStringLiteral("  Settings could not be saved to %1: %2").arg(settings.fileName(), reason);
  emit SettingsWriteReports::instance().writeFailed(settings.fileName(), reason);
  return false;
}

}  // namespace ravix
