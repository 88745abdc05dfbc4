// The hidden-settings step's report of names nothing hides (HiddenSettingsReport.h).
#include "HiddenSettingsReport.h"

#include <QDebug>

#include "TrayMenu.h"

namespace ravix {

QStringList reportSettingsNothingHides(const QStringList& namesNoEditorTook, bool verbose) {
  const QStringList trayNames = trayEntryNames(verbose);
  QStringList unknown;
  for (const QString& name : namesNoEditorTook) {
    if (trayNames.contains(name)) continue;
    qCritical() << "Unable to hide setting named" << name;
    unknown << name;
  }
  return unknown;
}

}  // namespace ravix
