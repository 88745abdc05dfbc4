// Reading the hot spots' profile settings.
#include "HotSpotSettings.h"

#include "Settings.h"

#include "ScreenChoice.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {

// Each call opens the current profile again, so a value synced to it since the last call is seen.
// Only the activation offset can write to the profile.
HotSpotSettings readHotSpotSettings() {
  Settings profile;
  HotSpotSettings settings;
  settings.rounded = readBoolSetting(profile, QStringLiteral("Toolbar/rounded_hotspot"));
  // ScreenId is turned straight into that screen's geometry. The tests show that a screen number
  // that does not exist ("7") or a value that is not a whole number ("2.5") gives the primary
  // screen.
  settings.screen = screenIdGeometry(readIntSetting(profile, QStringLiteral("ScreenId")));
  settings.onScreenDepth =
      readTextSetting(profile, QStringLiteral("Toolbar/hot_spot_on_screen_depth_percent"));
  const QColor toolbarColor(readTextSetting(profile, QStringLiteral("Toolbar/color")));
  // Text that does not parse as a colour leaves the struct's grey (200, 200, 200) in place.
  if (toolbarColor.isValid()) settings.toolbarColor = toolbarColor;
  const QString offsetKey = QStringLiteral("Toolbar/activation_offset");
  // Presence has to be checked before the next call, because readSettingWritingBack stores the
  // default, and contains() would then always be true.
  const bool offsetMissing = !profile.contains(offsetKey);
  settings.activationOffsetPix = readSettingWritingBack(profile, offsetKey).toInt();
  // The profile is committed only when a default was just written back, so an ordinary read leaves
  // the file as it is.
  if (offsetMissing) commitSettings(profile);
  return settings;
}

double onScreenPercentFromSetting(const QString& setting, std::optional<double> layoutPercent,
                                  double currentPercent) {
  // "Auto" matches in any case and with surrounding blanks, so " AUTO " also keeps the layout's
  // depth.
  if (setting.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
    return layoutPercent.value_or(currentPercent);
  }
  return setting.toDouble() / 100.0;
}

}  // namespace ravix
