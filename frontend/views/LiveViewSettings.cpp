// Reading the live camera view's keys.
#include "LiveViewSettings.h"

#include <QStringList>

#include "ScreenChoice.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

// Lists the four names a stored LiveView/cross_hair_scaling may hold. The list is built once, on
// the first call, and shared by every later call.
const QStringList& crossHairScalings() {
  static const QStringList names{QStringLiteral("static"), QStringLiteral("pupil"),
                                 QStringLiteral("double_pupil"), QStringLiteral("none")};
  return names;
}

}  // namespace

// Reads the monitor and the distance bar's target and span in every mode. In calibration-failure
// mode it returns early, so the remaining fields keep the struct's defaults and nothing is written
// back.
LiveViewSettings readLiveViewSettings(Settings& settings, bool calibrationFailureMode) {
  LiveViewSettings read;
  read.monitor = screenIdGeometry(readIntSetting(settings, QStringLiteral("ScreenId")));
  read.targetDistanceCm = readDoubleSetting(settings, QStringLiteral("Calibration/distance"));
  read.rangeCm = readDoubleSetting(settings, QStringLiteral("LiveView/range"));
  if (calibrationFailureMode) return read;

  read.crossHairStyle = readCrossHairStyle(settings);
  const QString scaling = readTextSetting(settings, QStringLiteral("LiveView/cross_hair_scaling"));
  // Only a value outside the four names is rewritten, as "static". The scaling itself is not
  // stored in the returned struct; the key is only kept valid in the file.
  if (!crossHairScalings().contains(scaling)) {
    settings.setValue(QStringLiteral("LiveView/cross_hair_scaling"), "static");
  }
  read.showStats = readSettingWritingBack(settings, QStringLiteral("LiveView/show_stats")).toBool();
  read.showExitRavix = readBoolSetting(settings, QStringLiteral("LiveView/show_exit_ravix"));
  read.showCalibrationExtras =
      readBoolSetting(settings, QStringLiteral("LiveView/show_calibration_extras"));
  read.showSettings = readBoolSetting(settings, QStringLiteral("LiveView/show_settings"));
  read.onlyFullScreen = readBoolSetting(settings, QStringLiteral("LiveView/only_fullscreen"));
  read.cornersToolActive =
      readBoolSetting(settings, QStringLiteral("LiveView/corners_tool_active"));
  return read;
}

}  // namespace ravix
