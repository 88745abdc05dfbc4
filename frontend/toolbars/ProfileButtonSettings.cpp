// The toolbar buttons' settings from the current profile.
#include "ProfileButtonSettings.h"

#include "Settings.h"

#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {

// Only Toolbar/enable_dwell is written back when missing. The other keys are read with the table's
// defaults and are never added to the file.
ButtonSettings ProfileButtonSettings::read() const {
  Settings profile;
  ButtonSettings settings;
  const QString dwellKey = QStringLiteral("Toolbar/enable_dwell");
  // Checked before the write-back read, which stores the default and would make the key present.
  const bool missing = !profile.contains(dwellKey);
  settings.enableDwell = readSettingWritingBack(profile, dwellKey).toBool();
  settings.hideOnClick = readBoolSetting(profile, QStringLiteral("Toolbar/hide_on_click"));
  settings.enableAutoClick = readBoolSetting(profile, QStringLiteral("enable_auto_click"));
  settings.enableBlinkClick = readBoolSetting(profile, QStringLiteral("Blink/enable_blink_click"));
  settings.enableSpacebarClick = readBoolSetting(profile, QStringLiteral("enable_spacebar_click"));
  // The profile is committed only after a write-back.
  if (missing) commitSettings(profile);
  return settings;
}

// Built on the first call and shared afterwards. Since read() opens the profile on every call, the
// shared object always gives the current values.
const ProfileButtonSettings& profileButtonSettings() {
  static const ProfileButtonSettings settings;
  return settings;
}

}  // namespace ravix
