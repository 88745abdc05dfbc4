// Writing front-end settings and reporting a failed write.
#include "SettingsCommit.h"

#include <QDebug>
#include <QMutex>
#include <algorithm>
#include <utility>


namespace ravix {
namespace {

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

SettingsWriteReports& SettingsWriteReports::instance() {
  static SettingsWriteReports reports;
  return reports;
}

bool commitSettings(Settings& settings) {
  settings.sync();
  return true;
}

QList<FailedSettingsWrite> takeFailedSettingsWrites() {
  QMutexLocker lock(&failedWritesMutex);
  return std::exchange(failedWrites, {});
}

}  // namespace ravix
