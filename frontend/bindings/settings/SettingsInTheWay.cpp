// Moving aside and remembering what stood in the way of a settings file or its lock.
#include "SettingsInTheWay.h"

#include <QDebug>
#include <QMutex>
#include <utility>

#include "PathInTheWay.h"
#include "SettingsCommit.h"

namespace ravix {
namespace {

QMutex inTheWayMutex;
QList<SettingsPathInTheWay> inTheWayList;  // guarded by inTheWayMutex

QString placeText(const SettingsPathInTheWay& found) {
  return found.isLock()
             ? QStringLiteral("where the settings of %1 are locked while they are saved (%2)")
                   .arg(found.settingsFile, found.blockedPath)
             : QStringLiteral("where the settings file %1 goes").arg(found.settingsFile);
}

}  // namespace

SettingsPathInTheWay moveSettingsPathAside(SettingsPathInTheWay found) {
  const MovedAside moved = movePathAside(found.blockedPath);
  found.movedTo = moved.movedTo;
  found.error = moved.error;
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
  {
    QMutexLocker lock(&inTheWayMutex);
    inTheWayList.append(found);
  }
  emit SettingsWriteReports::instance().settingsPathInTheWay(found.settingsFile);
  return found;
}

QList<SettingsPathInTheWay> takeSettingsPathsInTheWay() {
  QMutexLocker lock(&inTheWayMutex);
  return std::exchange(inTheWayList, {});
}

}  // namespace ravix
