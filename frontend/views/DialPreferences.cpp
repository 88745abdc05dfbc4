// The setting editors' preferences in the current profile.
#include "DialPreferences.h"

#include "SettingDefaults.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

const QString kSpeedKey = QStringLiteral("Hub/settings_dial_speed");
const QString kDelayKey = QStringLiteral("Hub/settings_dial_delay");
const QString kSpinnableKey = QStringLiteral("Hub/spinnable_dial");
const QString kShowArrowsKey = QStringLiteral("Hub/show_arrows");
constexpr double kNoDelay = -1.0;

// The value of a number key, or its table default written back when the stored value is missing
// or outside the table's range.
double correctedNumber(Settings& settings, const QString& key) {
  if (settingValueIsValid(settings, key)) return readDoubleSetting(settings, key);
  const double fallback = settingDefaultValue(key).toDouble();
  settings.setValue(key, fallback);
  return fallback;
}

}  // namespace

DialPreferences readDialPreferences(Settings& settings) {
  DialPreferences preferences;
  preferences.speed = correctedNumber(settings, kSpeedKey);
  preferences.delayS = correctedNumber(settings, kDelayKey);
  if (preferences.delayS < 0 && preferences.delayS != kNoDelay) {
    preferences.delayS = kNoDelay;
    settings.setValue(kDelayKey, kNoDelay);
  }
  preferences.noDelay = preferences.delayS == kNoDelay;
  preferences.spinnable = readSettingWritingBack(settings, kSpinnableKey).toBool();
  preferences.showArrows = readSettingWritingBack(settings, kShowArrowsKey).toBool();
  return preferences;
}

}  // namespace ravix
