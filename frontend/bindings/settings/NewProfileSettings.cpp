// The settings a new profile takes over from the profile in use.
#include "NewProfileSettings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "DeviceSettingsCatalogue.h"
#include "SettingDefaults.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

// Each of these keys is copied with its value as the boolean reader gives it.
const QString kClickMethodKeys[] = {QStringLiteral("Blink/enable_blink_click"),
                                    QStringLiteral("Blink/enable_long_blink_double_click"),
                                    QStringLiteral("Eye_Dwell/enable_eye_dwell_click")};
const QString kModeKey = QStringLiteral("EyeTracker/GazePointFilterMode");
const QString kFilterValueKey = QStringLiteral("EyeTracker/GazePointFilterValue");
const QString kRadiusKeys[] = {QStringLiteral("EyeTracker/ImageProcessingEyeRadiusLeft"),
                               QStringLiteral("EyeTracker/ImageProcessingEyeRadiusRight")};

const QString kLayoutKey = QStringLiteral("Toolbar/xmlName");

// For example, the mode "Smart" gives "Stability/Smart".
QString stabilityKey(const QString& mode) { return QStringLiteral("Stability/") + mode; }

// The stored eye radius as the device takes it (two decimals within its range), or nothing.
std::optional<QString> usableRadius(const Settings& from, const QString& key) {
  bool isNumber = false;
  const double radius = from.value(key).toString().trimmed().toDouble(&isNumber);
  // The allowed range comes from the left eye's entry in the catalogue and is used for both eyes.
  // The first and last of its options are taken as the bounds.
  const DeviceSetting setting = buildDeviceSettingsCatalogue().at(kImageProcessingEyeRadiusLeft);
  if (!isNumber || !std::isfinite(radius) || radius < setting.options.first().toDouble() ||
      radius > setting.options.last().toDouble()) {
    return std::nullopt;
  }
  // Two fixed decimals, so a stored "0.7" becomes "0.70".
  return QString::number(radius, 'f', 2);
}

// The chosen layout as the toolbars take it: the name of one file of the layout folder.
std::optional<QString> usableLayoutName(const Settings& from) {
  const QString name = from.value(kLayoutKey).toString().trimmed();
  // A name holding a "/" or "\", or one that is "." or "..", could point outside the layout
  // folder, so it is refused.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name == QLatin1String(".") || name == QLatin1String("..")) {
    return std::nullopt;
  }
  return name;
}

}  // namespace

std::optional<int> gazeFilterValueFor(int code, double stability) {
  // The clamp comes before the rounding, so 120 gives 100 and -5 gives 0.
  const double percent = std::clamp(stability, 0.0, 100.0);
  switch (code) {
    case 0:
      return 0;
    case 1:
    case 2:
    case 3:
    case 5:
      // The result is rounded to the nearest integer, so 42.4 gives 42.
      return static_cast<int>(std::lround(percent));
    case 4:
      // The percentage is scaled by 100, so a stability of 55 gives 5500.
      return static_cast<int>(std::lround(percent * 100.0));
    default:
      return std::nullopt;
  }
}

QList<std::pair<QString, QVariant>> newProfileSettings(const Settings& from,
                                                       const GazeFilterModes& modes) {
  QList<std::pair<QString, QVariant>> settings;
  for (const QString& key : kClickMethodKeys) settings.append({key, readBoolSetting(from, key)});

  // Each mode's stability as the person set it, or the table's where theirs is not a percentage.
  QMap<QString, int> stability;
  // The map keeps each mode's value from the reader, so the chosen mode's stability can be looked
  // up below without reading the setting again.
  for (const QString& mode : modes.names) {
    stability.insert(mode, readIntSetting(from, stabilityKey(mode)));
    settings.append({stabilityKey(mode), stability.value(mode)});
  }
  const QString storedMode = from.value(kModeKey).toString();
  // A stored mode that is not offered, such as "Method 1", falls back to the mode at defaultIndex.
  // If that index is out of range, the first name is used, and with no names at all the mode is
  // empty.
  const QString mode = modes.names.contains(storedMode)
                           ? storedMode
                           : modes.names.value(modes.defaultIndex, modes.names.value(0));
  settings.append({kModeKey, mode});
  if (const std::optional<int> value =
          gazeFilterValueFor(modes.codes.value(mode, -1), stability.value(mode))) {
    settings.append({kFilterValueKey, *value});
  }

  // The two eyes are checked one at a time, so a usable left radius is kept even when the right
  // one is not.
  for (const QString& key : kRadiusKeys) {
    if (const std::optional<QString> radius = usableRadius(from, key)) {
      settings.append({key, *radius});
    }
  }
  if (const std::optional<QString> layout = usableLayoutName(from)) {
    settings.append({kLayoutKey, *layout});
  }
  return settings;
}

}  // namespace ravix
