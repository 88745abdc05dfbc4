// The Hub's word to the person about settings files that had lines that are not settings: what
// was left out of the file, and where the file as it was is kept.
#include <QSystemTrayIcon>

#include "Hub.h"
#include "UnreadableSettings.h"

namespace ravix {

void Hub::tellSetAsideSettings() {
  for (const UnreadableSettingsFile& setAside : takeSetAsideSettingsFiles()) {
    QString text;
    if (setAside.keptAs.isEmpty()) {
      text = tr("Some lines of %1 are not settings, and no copy of the file could be made.")
                 .arg(setAside.file);
    } else if (setAside.rewritten) {
      text = tr("Some lines of %1 were not settings and are left out of it. The file as it was "
                "is kept as %2.")
                 .arg(setAside.file, setAside.keptAs);
    } else {
      text = tr("Some lines of %1 are not settings, and the file cannot be written again. The "
                "file as it was is kept as %2.")
                 .arg(setAside.file, setAside.keptAs);
    }
    showTrayMessage(tr("Ravix"), text, QSystemTrayIcon::Warning);
  }
}

}  // namespace ravix
