// The device thread's settings: every catalogue entry read from the profile settings, repaired
// there when missing or out of range, and handed to the device library through the thread's
// settings container, which is then imported into the device; the indicator lights, the
// blocking-calibration choice, and values read back from the device.
#include <QDebug>
#include "Settings.h"

#include "LogFlush.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "Sondrel2Thread.h"

namespace ravix {
namespace {

// Where the entry lives in the profile settings.
QString groupFor(int index, bool zelt2Model, bool smartTracker) {
  // The Zelt2 model reads the two bandwidth-percent entries from the "Zelt2" group, and a smart
  // tracker reads lens focal length and image processing algorithm from "Orrin". Every other case
  // uses "EyeTracker". For example, kLensFocalLength without a smart tracker resolves to
  // "EyeTracker".
  if (zelt2Model && (index == kBandwidthPercentFull || index == kBandwidthPercentTracking)) {
    return "Zelt2";
  }
  if (smartTracker && (index == kLensFocalLength || index == kImageProcessingAlgorithm)) {
    return "Orrin";
  }
  return "EyeTracker";
}

const char* filterName(int mode) {
  static const char* const names[] = {
      "None",           "Median Frames",           "Median Time - Legacy", "Heuristic Frames",
      "Heuristic Time", "Weighted Previous Frames"};
  // Only modes 0 to 5 have a name, for example 3 gives "Heuristic Frames". Anything else, such as
  // 6 or -1, gives an empty string.
  return mode >= 0 && mode < 6 ? names[mode] : "";
}

}  // namespace

const std::vector<DeviceSetting>& Sondrel2Thread::settingsCatalogue() {
  // The catalogue is built on first use. Every method that indexes catalogue_ calls this first, so
  // the vector is filled before any index is checked against its size.
  if (catalogue_.empty()) catalogue_ = buildDeviceSettingsCatalogue();
  return catalogue_;
}

bool Sondrel2Thread::createSettingsContainer() {
  // A settings_ of 0 means no container yet. The container is created once and then reused. On
  // failure settings_ stays 0, so the next call tries again.
  if (settings_ != 0) return true;
  int created = 0;
  // A nonzero value returned through logged counts as failure, and settings_ is left at 0.
  if (logged("SondrelSettings_Create", api_.SondrelSettings_Create(0, &created)) != 0) return false;
  settings_ = created;
  return true;
}

bool Sondrel2Thread::importSettings() {
  // The device-level import is tried first. The library-wide import runs only when that one does
  // not answer 0, and the result is true when either answers 0.
  if (api_.SondrelDevice_ImportSettings(device_, settings_) == 0) return true;
  return api_.SondrelAPI_ImportSettings(settings_) == 0;
}

bool Sondrel2Thread::applySettingsFromIniFile() {
  qDebug() << Q_FUNC_INFO;
  // Nothing can be handed over before the device library is loaded.
  if (!libraryLoaded_) return false;
  settingsCatalogue();
  if (!createSettingsContainer()) return false;
  for (int index = 0; index < static_cast<int>(catalogue_.size()); ++index) {
    // Option -1 makes each entry read its value from the profile and stage it in the container.
    // Nothing reaches the device until the single import after the loop.
    setSondrel2Setting(index, -1);
    qDebug().noquote() << "Sondrel2SettingsVec-" << index;
    flushLog();
  }
  // A failed import is only logged; the indicators are still set and the method returns true.
  if (!importSettings()) qCritical() << "Error setting the settings from the INI file!";
  // Left indicator: mode 4 is the default and 0, 1, 2 and 4 are allowed. Right indicator: mode 5
  // is the default and 0, 1, 3 and 5 are allowed. For example, a left mode of 3 in the profile is
  // written back as 4 and 4 is sent.
  setIndicator("EyeTracker/left_indicator_mode", 4, {0, 1, 2, 4}, 0, leftIndicatorMode_);
  setIndicator("EyeTracker/right_indicator_mode", 5, {0, 1, 3, 5}, 1, rightIndicatorMode_);
  // The blocking-calibration choice is read only for a smart tracker; otherwise
  // blockingCalibration_ keeps its previous value.
  if (smartTracker_) {
    blockingCalibration_ =
        readBoolSetting(Settings(), QStringLiteral("Orrin/blocking_calibration"));
  }
  flushLog();
  return true;
}

void Sondrel2Thread::setIndicator(const char* key, int defaultMode,
                                  std::initializer_list<int> allowed, int indicator,
                                  int& lastMode) {
  Settings profile;
  int mode = profile.value(key, defaultMode).toInt();
  // lastMode holds the mode as read, before the fallback below. A profile holding 3 for the left
  // light stores lastMode 3 and writes 4 back. The next call reads 4, which differs from 3, so 4
  // is sent once more; after that nothing is resent until the profile changes.
  if (mode == lastMode) return;
  lastMode = mode;
  if (std::find(allowed.begin(), allowed.end(), mode) == allowed.end()) mode = defaultMode;
  // Even an allowed mode is written back and committed each time it differs from lastMode.
  profile.setValue(key, mode);
  commitSettings(profile);
  logged("SondrelDevice_SetIndicator", api_.SondrelDevice_SetIndicator(device_, indicator, mode));
}

void Sondrel2Thread::reloadSettings() {
  // A reload happens only while the eye tracker runs and no one has asked to skip reloads;
  // skipSettingsReload_ is read atomically.
  if (!isEyeTrackerStarted() || skipSettingsReload_.load()) return;
  applySettingsFromIniFile();
  Settings profile;
  // The screen and refresh rate are read after the device settings have been reapplied.
  setGazeOutputScreen(readIntSetting(profile, QStringLiteral("ScreenId")));
  loopState_.refreshFps = readIntSetting(profile, QStringLiteral("EyeTracker/display_refresh_fps"));
}

void Sondrel2Thread::sendValue(const DeviceSetting& setting, int type, const void* value) {
  // The library's key is "Device" plus the catalogue name, for example "GainMode" becomes
  // "DeviceGainMode", the same form readDeviceSettings reads back.
  const QByteArray name = ("Device" + setting.name).toLatin1();
  const int result = api_.SondrelSettings_SetValue(settings_, name.constData(), type, value);
  // Only the result for a double is logged; the results for the other types are dropped.
  if (type == Sondrel_TYPE_FLOAT64) {
    logResult(("SondrelSettings_SetValue " + setting.name).toLatin1().constData(), result);
  }
}

void Sondrel2Thread::setSondrel2Setting(int index, int option) {
  settingsCatalogue();
  // An index outside the catalogue, or an unloaded library, returns before the profile is touched.
  if (index < 0 || index >= static_cast<int>(catalogue_.size()) || !libraryLoaded_) return;
  // Calls other than applySettingsFromIniFile can arrive before any container exists, so it is
  // created here on demand.
  if (settings_ == 0 && !createSettingsContainer()) return;
  const DeviceSetting& setting = catalogue_[index];
  Settings profile;
  profile.beginGroup(groupFor(index, zelt2Model_, smartTracker_));
  const QString& key = setting.name;

  QString value;
  // Option -1 takes the profile's text, and a missing key leaves value empty. A valid option takes
  // the catalogue's text. Any other option also leaves value empty, which every case below treats
  // as missing and replaces with its default.
  if (option == -1) {
    if (profile.childKeys().contains(key)) value = profile.value(key).toString();
  } else if (option >= 0 && option < setting.options.size()) {
    value = setting.options.at(option);
  }
  bool wroteBack = false;
  // Each case calls writeBack when it replaces or normalises the stored text. The profile is
  // committed once at the end, and only if a write happened.
  auto writeBack = [&](const QString& text) {
    profile.setValue(key, text);
    wroteBack = true;
  };

  switch (setting.type) {
    case DeviceSettingType::Enum: {
      // Matching ignores case and surrounding spaces, so " median frames " selects "Median
      // Frames".
      const QString wanted = value.trimmed().toLower();
      int match = -1;
      for (int i = 0; i < setting.options.size(); ++i) {
        if (setting.options.at(i).trimmed().toLower() == wanted) {
          match = i;
          break;
        }
      }
      const int chosen = match >= 0 ? match : setting.defaultIndex;
      // The image processing algorithm is sent modulo 5, for example option 7 is sent as 2, while
      // the profile keeps the text of option 7.
      std::int32_t sent = index == kImageProcessingAlgorithm ? chosen % 5 : chosen;
      // updatedEyesToUse is emitted only for a value that matched, not when the default is taken.
      if (match >= 0 && index == kImageProcessingEyesToUse) emit updatedEyesToUse();
      sendValue(setting, Sondrel_TYPE_INT32, &sent);
      // An enum is always written back in the catalogue's own spelling.
      writeBack(setting.options.at(chosen));
      if (match >= 0 && index == kGazePointFilterMode) {
        qDebug() << setting.options.at(chosen) << "=" << filterName(chosen);
      }
      break;
    }
    case DeviceSettingType::Int: {
      bool isNumber = false;
      std::int32_t number = value.trimmed().toInt(&isNumber);
      if (isNumber) {
        // For Int entries the first and last options are the bounds of the range.
        const int first = setting.options.first().toInt();
        const int last = setting.options.last().toInt();
        // An out-of-range number is clamped and written back, for example 150 in a 0 to 100 range
        // becomes 100. A clamped number does not switch gain or bandwidth to Manual.
        if (number < first || number > last) {
          number = std::clamp(number, first, last);
          writeBack(QString::number(number));
        } else if (index == kGainValue) {
          qDebug() << "about to set to Manual Gain!";
          // setSettingByName comes back into this method for the GainMode entry, and "Manual" must
          // exactly match one of that entry's options.
          setSettingByName("GainMode", "Manual", false);
        } else if (index == kBandwidthPercentTracking) {
          qDebug() << "about to set to Manual Bandwidth!";
          setSettingByName("BandwidthMode", "Manual", false);
        } else if (index == kGazePointFilterValue) {
          qDebug() << "setting GazePointFilterValue to" << number;
        }
        sendValue(setting, Sondrel_TYPE_INT32, &number);
      } else if (index == kGainValue && value.trimmed().compare("Auto", Qt::CaseInsensitive) == 0) {
        setSettingByName("GainMode", "Auto", false);
        std::int32_t automatic = 28;
        sendValue(setting, Sondrel_TYPE_INT32, &automatic);
      } else if (index == kBandwidthPercentTracking &&
                 value.trimmed().compare("Auto", Qt::CaseInsensitive) == 0) {
        // "Auto" for the tracking bandwidth only switches BandwidthMode; no value is sent for this
        // entry.
        setSettingByName("BandwidthMode", "Auto", false);
        qDebug() << "SondrelSettings_SetValue() skipped for" << setting.name;
      } else {
        // A key the profile does not have yet takes its default without a word.
        if (!value.trimmed().isEmpty()) {
          qDebug() << "invalid integer read for variable" << setting.name
                   << "... using the default value instead.";
        }
        // The catalogue default is both sent and written back, so the next read finds a valid
        // number.
        std::int32_t fallback = setting.defaultOption().toInt();
        sendValue(setting, Sondrel_TYPE_INT32, &fallback);
        writeBack(setting.defaultOption());
      }
      break;
    }
    case DeviceSettingType::Double: {
      bool isNumber = false;
      const double number = value.trimmed().toDouble(&isNumber);
      QString used = value.trimmed();
      // An out-of-range double is replaced by the bound's own text, for example 3 with bounds
      // "0.5" and "2.0" becomes "2.0". That text is what is sent and stored.
      if (!isNumber) {
        if (!used.isEmpty()) {
          qDebug() << "  setSondrel2Setting(): invalid number read for variable" << setting.name
                   << "... using the default value instead.";
        }
        used = setting.defaultOption();
      } else if (number < setting.options.first().toDouble()) {
        qDebug() << "  setSondrel2Setting() error: double less than normal range!";
        used = setting.options.first();
      } else if (number > setting.options.last().toDouble()) {
        qDebug() << "  setSondrel2Setting() error: double greater than normal range!";
        used = setting.options.last();
      }
      double sent = used.toDouble();
      sendValue(setting, Sondrel_TYPE_FLOAT64, &sent);
      // The trimmed text is written back every time, even when it is unchanged.
      writeBack(used);
      break;
    }
    case DeviceSettingType::Bool: {
      const QString text = value.trimmed().toLower();
      // Only an empty value, "0" and "false" count as false; any other text counts as true.
      bool truth = !(text.isEmpty() || text == "0" || text == "false");
      // A true value not spelled "true", such as "1" or "yes", is written back as "true".
      if (truth && text != "true") {
        writeBack("true");
      } else if (!truth && text != "false") {
        truth = setting.defaultOption() == "true";
        writeBack(setting.defaultOption());
      }
      std::uint8_t sent = truth ? 1 : 0;
      sendValue(setting, Sondrel_TYPE_BOOL, &sent);
      break;
    }
    case DeviceSettingType::Other: {
      bool isNumber = false;
      std::int32_t number = value.trimmed().toInt(&isNumber);
      // The number must appear among the options as its plain decimal text. With options "1", "2"
      // and "4", the value "3" takes the default. The value "04" is accepted as 4 and is not
      // rewritten.
      if (!isNumber || !setting.options.contains(QString::number(number))) {
        number = setting.defaultOption().toInt();
        writeBack(setting.defaultOption());
      }
      sendValue(setting, Sondrel_TYPE_INT32, &number);
      break;
    }
  }
  // The commit is skipped when nothing was rewritten.
  if (wroteBack) commitSettings(profile);
}

void Sondrel2Thread::setSettingByValue(int index, const QString& value) {
  settingsCatalogue();
  if (index < 0 || index >= static_cast<int>(catalogue_.size())) return;
  // The value must equal an option's text exactly, including case.
  const int option = static_cast<int>(catalogue_[index].options.indexOf(value));
  if (option < 0) {
    qDebug() << "Unable to find sondrel2Setting value:" << value;
    return;
  }
  // The option index makes setSondrel2Setting take the catalogue text rather than the profile's
  // value.
  setSondrel2Setting(index, option);
}

void Sondrel2Thread::setSettingByName(const QString& name, const QString& value, bool withPrefix) {
  settingsCatalogue();
  for (int index = 0; index < static_cast<int>(catalogue_.size()); ++index) {
    // With the prefix, names are compared as the library knows them, for example "DeviceGainMode".
    // The first entry that matches is used.
    const QString entryName =
        withPrefix ? "Device" + catalogue_[index].name : catalogue_[index].name;
    if (entryName == name) {
      setSettingByValue(index, value);
      return;
    }
  }
  qDebug() << "Unable to find sondrel2Setting name:" << name;
}

void Sondrel2Thread::readDeviceSettings() {
  // Reading needs a container to export into, so there is nothing to read before one exists.
  if (!libraryLoaded_ || settings_ == 0) return;
  // The device's current values are exported into the container first; the reads below take them
  // from it.
  logged("SondrelDevice_ExportSettings", api_.SondrelDevice_ExportSettings(device_, settings_));
  auto read = [this](const char* setting, int type, void* value, const char* logName) {
    const int result =
        logged(logName, api_.SondrelSettings_GetValue(settings_, setting, type, 0, value));
    if (result != 0) qDebug() << "Error in getting settings.\n";
  };
  // Values start at 0, so a read that fails stores 0 in the members below.
  std::int32_t roiX = 0, roiY = 0, gainMode = 0;
  float gain = 0;
  read("DeviceRoiSizePercentX", Sondrel_TYPE_INT32, &roiX, "SondrelSettings_GetValue RoiX");
  read("DeviceRoiSizePercentY", Sondrel_TYPE_INT32, &roiY, "SondrelSettings_GetValue RoiY");
  read("DeviceGainValue", Sondrel_TYPE_FLOAT32, &gain, "SondrelSettings_GetValue Gain");
  read("DeviceGainMode", Sondrel_TYPE_INT32, &gainMode, "SondrelSettings_GetValue GainMode");
  roiXPercent_ = roiX;
  roiYPercent_ = roiY;
  gainValue_ = gain;
  gainMode_ = gainMode;
}

}  // namespace ravix
