// The hook library's own settings: blink, dwell and stall times, the dwell box, the distances a
// real mouse may move unnoticed and the tracking quality blinks need. Each has a name, a range, a
// default, a step and a unit that HakmarSettings_GetInfo reports; the front end builds its
// editors from them.
#pragma once

#include <mutex>
#include <string_view>

#include "hakmar/HakmarVocabulary.h"

namespace hakmar {

// The values in force, one field a setting (units in the names).
struct HookSettingValues {
  double blinkNormalTimeS = 0.3;
  double blinkLongTimeS = 1.2;
  double blinkCancelTimeS = 2.0;
  double blinkRequiredSoftwarePercent = 50.0;
  double blinkRequiredFps = 10.0;
  double eyeDwellTimeS = 1.5;
  double eyeDwellAreaWidthPercent = 3.5;
  double eyeDwellAreaHeightPercent = 6.0;
  double eyeDwellLockMovementPercent = 30.0;
  double mouseMovementStallTimeS = 3.0;
  double keyboardStallTimeS = 2.0;
  double mouseClickStallTimeS = 0.5;
  double spacebarClickStallTimeS = 0.4;
  double touchScreenStallTimeS = 5.0;
  double disableKeyboardShortcutsStallTimeS = 2.0;
  double mouseMoveIgnoreDistanceXPix = 20.0;
  double mouseMoveIgnoreDistanceYPix = 20.0;
};

// Thread-safe.
class HookSettings {
 public:
  // HakmarResult: OK, UNKNOWN_SETTING, OUT_OF_RANGE (NaN included; the old value stays).
  int setValue(std::string_view name, double value);
  int getValue(std::string_view name, double& value) const;
  // Fills the whole record.
  int getInfo(std::string_view name, Hakmar_Setting_Info& info) const;

  HookSettingValues values() const;

 private:
  mutable std::mutex mutex_;
  HookSettingValues values_;
};

}  // namespace hakmar
