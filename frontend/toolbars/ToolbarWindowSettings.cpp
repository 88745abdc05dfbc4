// Reading the toolbar windows' settings, with the auto-hide clamp and its write-back.
#include "ToolbarWindowSettings.h"

#include <QtDebug>
#include <cmath>

#include "SettingDefaults.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {

// NaN is tested first because every comparison with it is false, so it would pass through
// unchanged. The test above 100 must come before the test above 10: 150 gives 1.0, not 10.0.
double clampedAutoHideTime(double seconds) {
  if (std::isnan(seconds)) return 1.0;
  if (seconds > 100.0) return 1.0;
  if (seconds < 0.0) return 0.0;
  if (seconds > 10.0) return 10.0;
  return seconds;
}

ToolbarWindowSettings readToolbarWindowSettings(QSettings& profile) {
  ToolbarWindowSettings settings;

  const QString colorKey = QStringLiteral("Toolbar/color");
  const QString colorName = readSettingWritingBack(profile, colorKey).toString();
  // A name QColor cannot parse gives an invalid colour.
  settings.color = QColor::fromString(colorName);
  if (!settings.color.isValid()) {
    qWarning() << "Toolbar/color" << colorName << "names no colour: the default is used";
    settings.color = QColor::fromString(settingDefaultValue(colorKey).toString());
  }

  settings.locked = readBoolSetting(profile, QStringLiteral("Toolbar/locked"));

  const QString timeKey = QStringLiteral("Toolbar/autoHideTime");
  const double stored = readDoubleSetting(profile, timeKey);
  settings.autoHideTimeS = clampedAutoHideTime(stored);
  // A NaN never equals its clamp of 1.0, so it is written back too.
  if (settings.autoHideTimeS != stored) {
    qDebug() << "  autoHideTime" << stored << "becomes" << settings.autoHideTimeS;
    profile.setValue(timeKey, settings.autoHideTimeS);
  }

  const QString opacityKey = QStringLiteral("Toolbar/opacity_percent");
  settings.opacityPercent = readIntSetting(profile, opacityKey);
  // The opacity is written back on every read, changed or not.
  profile.setValue(opacityKey, settings.opacityPercent);

  // All writes above are committed together here.
  commitSettings(profile);
  return settings;
}

}  // namespace ravix
