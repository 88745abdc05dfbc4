// The Hub's restore of the profile's defaults: the profile's settings file is made to hold the
// site-wide defaults of the organisation-wide file (ProfileDefaults), and every reader then
// writes its own defaults, from the one table of defaults, for the keys still missing. The
// profile's folder and its calibration stay as they are.
//
// The start uses the gentle form (defaultsAtStart): a profile whose file is missing or holds too
// few keys gains the site-wide defaults it lacks, and keeps every value it has, so nothing the
// person set is lost at a start.
//
// GUI thread only.
#include <QDebug>
#include "Settings.h"

#include "Hub.h"
#include "ProfileDefaults.h"
#include "ProgramSettings.h"

namespace ravix {

void Hub::doRestoreDefaults() {
  qDebug() << "void __thiscall Hub::doRestoreDefaults(void)";
  if (closing_) return;
  stopScrolling();
  {
    Settings profile;
    const ProfileDefaultsResult result =
        restoreProfileDefaults(profile, systemSettings(), ProfileDefaultsMode::Replace);
    qWarning() << "  the profile" << profile.fileName() << "now holds the site-wide defaults"
               << result.copied;
  }
  readSettings();
  if (isVisible()) {
    emit updateGuiSettings();
    repaint();
    show();
  }
}

void Hub::defaultsAtStart() {
  Settings profile;
  const ProfileDefaultsResult result =
      restoreProfileDefaults(profile, systemSettings(), ProfileDefaultsMode::FillMissing);
  // A profile that lacked nothing is left as it was: only a verbose log says so.
  (result.copied.isEmpty() ? qDebug() : qWarning())
      << "  the profile" << profile.fileName() << "took the site-wide defaults it lacked"
      << result.copied << "and kept its own values";
}

}  // namespace ravix
