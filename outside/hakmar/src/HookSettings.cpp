// The table of the hook library's settings and their checks.
#include "HookSettings.h"

#include <cmath>
#include <cstring>

#include "hakmar/Hakmar.h"

namespace hakmar {
namespace {

// field is a pointer to a member of HookSettingValues, so setValue, getValue and getInfo reach a
// setting's field through its table row instead of through a switch.
struct SettingSpec {
  const char* name;
  double HookSettingValues::*field;
  double minimum;
  double maximum;
  double step;
  const char* unit;
  const char* description;
};

// Stall times reach an hour so that the front end's longest stall option fits.
constexpr double kLongestStallS = 3600.0;

// The names are the exact strings callers pass. minimum and maximum are inclusive bounds that
// setValue enforces. step and unit are only reported: setValue does not round to the step, so
// blink_normal_time takes 0.25. Defaults are not kept here; getInfo reads them from the
// HookSettingValues initialisers.
constexpr SettingSpec kSpecs[] = {
    {"blink_normal_time", &HookSettingValues::blinkNormalTimeS, 0.1, 2.0, 0.1, "seconds",
     "Shortest blink that clicks"},
    {"blink_long_time", &HookSettingValues::blinkLongTimeS, 0.1, 5.0, 0.1, "seconds",
     "Shortest blink that is a long blink"},
    {"blink_cancel_time", &HookSettingValues::blinkCancelTimeS, 0.1, 10.0, 0.1, "seconds",
     "Blink length that cancels the blink"},
    {"blink_required_software_percent", &HookSettingValues::blinkRequiredSoftwarePercent, 0.0,
     100.0, 1.0, "percent", "Share of recent frames with eyes found that blinks need"},
    {"blink_required_fps", &HookSettingValues::blinkRequiredFps, 0.0, 240.0, 1.0,
     "frames per second", "Frame rate that blinks need"},
    {"eye_dwell_time", &HookSettingValues::eyeDwellTimeS, 0.1, 5.0, 0.1, "seconds",
     "Time the gaze rests in the dwell box to click"},
    {"eye_dwell_area_width", &HookSettingValues::eyeDwellAreaWidthPercent, 0.5, 25.0, 0.5,
     "percent", "Dwell box width, percent of the output width"},
    {"eye_dwell_area_height", &HookSettingValues::eyeDwellAreaHeightPercent, 0.5, 25.0, 0.5,
     "percent", "Dwell box height, percent of the output height"},
    {"eye_dwell_lock_movement_percent", &HookSettingValues::eyeDwellLockMovementPercent, 0.0, 100.0,
     5.0, "percent", "Dwell progress after which the cursor stops following the gaze"},
    {"mouse_movement_stall_time", &HookSettingValues::mouseMovementStallTimeS, 0.0, kLongestStallS,
     0.1, "seconds", "Eye control pause after the mouse moved"},
    {"keyboard_stall_time", &HookSettingValues::keyboardStallTimeS, 0.0, kLongestStallS, 0.1,
     "seconds", "Eye control pause after a key"},
    {"mouse_click_stall_time", &HookSettingValues::mouseClickStallTimeS, 0.0, kLongestStallS, 0.1,
     "seconds", "Eye control pause after a mouse click"},
    {"spacebar_click_stall_time", &HookSettingValues::spacebarClickStallTimeS, 0.0, kLongestStallS,
     0.1, "seconds", "Eye movement pause after a key click"},
    {"touch_screen_stall_time", &HookSettingValues::touchScreenStallTimeS, 0.0, kLongestStallS, 0.1,
     "seconds", "Eye control pause after a touch"},
    {"disable_keyboard_shortcuts_stall_time",
     &HookSettingValues::disableKeyboardShortcutsStallTimeS, 0.0, kLongestStallS, 0.1, "seconds",
     "Hot keys ignored after the library sent keys"},
    {"mouse_move_ignore_distance_x", &HookSettingValues::mouseMoveIgnoreDistanceXPix, 0.0, 1000.0,
     1.0, "pixels", "Mouse movement that does not stall eye control, across"},
    {"mouse_move_ignore_distance_y", &HookSettingValues::mouseMoveIgnoreDistanceYPix, 0.0, 1000.0,
     1.0, "pixels", "Mouse movement that does not stall eye control, down"},
};

// This is a linear, case-sensitive, whole-string match. Comparing a string_view with a C string
// compares length as well as characters, so "blink" does not match "blink_normal_time". An unknown
// name gives null.
const SettingSpec* find(std::string_view name) {
  for (const SettingSpec& entry : kSpecs) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// capacity must be at least 1. The text is truncated to capacity - 1 characters and the last byte
// is always set to the terminator; strncpy fills the rest of a shorter text with zero bytes.
void copyText(char* target, std::size_t capacity, const char* text) {
  std::strncpy(target, text, capacity - 1);
  target[capacity - 1] = '\0';
}

}  // namespace

// The table is constant, so the lookup and range check need no lock. NaN is rejected explicitly
// because every comparison with NaN is false, so it would otherwise pass both bound tests. Both
// ends are accepted: 0.1 and 2.0 are valid for blink_normal_time. On any error values_ is left
// unchanged.
int HookSettings::setValue(std::string_view name, double value) {
  const SettingSpec* entry = find(name);
  if (entry == nullptr) return HAKMAR_UNKNOWN_SETTING;
  if (std::isnan(value) || value < entry->minimum || value > entry->maximum) {
    return HAKMAR_OUT_OF_RANGE;
  }
  std::lock_guard lock(mutex_);
  values_.*(entry->field) = value;
  return HAKMAR_OK;
}

// value is left untouched when the name is unknown.
int HookSettings::getValue(std::string_view name, double& value) const {
  const SettingSpec* entry = find(name);
  if (entry == nullptr) return HAKMAR_UNKNOWN_SETTING;
  std::lock_guard lock(mutex_);
  value = values_.*(entry->field);
  return HAKMAR_OK;
}

// The record is zeroed first, so no stale bytes remain around the copied texts. Only the current
// value needs the lock; every other field comes from the constant table or from a default-built
// HookSettingValues.
int HookSettings::getInfo(std::string_view name, Hakmar_Setting_Info& info) const {
  const SettingSpec* entry = find(name);
  if (entry == nullptr) return HAKMAR_UNKNOWN_SETTING;
  std::memset(&info, 0, sizeof info);
  copyText(info.name, sizeof info.name, entry->name);
  copyText(info.description, sizeof info.description, entry->description);
  copyText(info.unit, sizeof info.unit, entry->unit);
  info.minimum = entry->minimum;
  info.maximum = entry->maximum;
  info.defaultValue = HookSettingValues{}.*(entry->field);
  info.step = entry->step;
  std::lock_guard lock(mutex_);
  info.value = values_.*(entry->field);
  return HAKMAR_OK;
}

// The whole struct is copied under the lock, so a caller sees all fields from one moment even
// while setValue runs.
HookSettingValues HookSettings::values() const {
  std::lock_guard lock(mutex_);
  return values_;
}

}  // namespace hakmar
