// Option lists of the hook-library time settings.
#include "HookTimeOptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "SettingOptions.h"

namespace ravix {
namespace {

constexpr std::array<double, 54> kStallTimesS = {
    0,   0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1,    1.5,  2,    2.5,  3,    3.5,  4,    4.5,
    5,   5.5, 6,   6.5, 7,   7.5, 8,   8.5, 9,   9.5, 10,   15,   20,   25,   30,   35,   40,   45,
    50,  55,  60,  90,  120, 180, 300, 360, 600, 900, 1200, 1800, 2100, 2400, 2700, 3000, 3300, 3600};

// Stall times from this one on are written without decimals.
constexpr double kWholeStallFromS = 10.0;

double scaleOf(int precision) { return std::pow(10.0, precision); }

// The number in units of the last decimal kept, so equal numbers compare equal.
long long unitsOf(double value, int precision) {
  // Multiplying by the scale and rounding to the nearest integer turns a number into counts of the
  // last kept decimal. For example, 0.3 and 0.1 + 0.1 + 0.1 both give 3 at precision 1, and 0.75
  // gives 8 because halves round away from zero.
  return std::llround(value * scaleOf(precision));
}

void addOption(HookTimeOptions& list, double value, int decimals) {
  // The rounded number is what gets stored, so `values` and the option text always agree.
  const double shown = roundedToDecimals(value, decimals);
  list.values << shown;
  list.options << QString::number(shown, 'f', decimals) + list.suffix;
}

void addSteppedOptions(HookTimeOptions& list, const HookTimeInfo& info) {
  // A step of 0 or less would never reach the maximum, and NaN or infinity would make the count
  // below meaningless; any of these gives the single-option list.
  const bool usable = std::isfinite(info.minimum) && std::isfinite(info.maximum) &&
                      std::isfinite(info.step) && info.step > 0.0 && info.minimum <= info.maximum;
  if (!usable) {
    addOption(list, std::isfinite(info.minimum) ? info.minimum : 0.0, list.precision);
    return;
  }
  // Each number is worked out from the minimum, not summed up, so no rounding error creeps in;
  // the small allowance keeps a maximum that is a whole number of steps away.
  const double steps = std::floor((info.maximum - info.minimum) / info.step + 1e-9);
  // The count is worked out in double before it is capped at kMaxHookTimeOptions, so a range of
  // 1e12 with a step of 1e-6 (1e18 steps) never reaches the int conversion uncapped. For 0 to 0.3
  // in steps of 0.1, the quotient 2.9999999999999996 plus the allowance floors to 3, which gives 4
  // options.
  const int count = static_cast<int>(std::min<double>(steps + 1.0, kMaxHookTimeOptions));
  for (int i = 0; i < count; ++i) addOption(list, info.minimum + i * info.step, list.precision);
}

// The last option whose number equals `value` at the list's precision; -1 when none does.
int lastMatch(const HookTimeOptions& list, double value) {
  // A NaN or infinite default or stored value matches no option.
  if (!std::isfinite(value)) return -1;
  const long long wanted = unitsOf(value, list.precision);
  int found = -1;
  for (int i = 0; i < list.values.size(); ++i) {
    // The scan does not stop at the first hit, so among options that round to the same units the
    // last one is returned.
    if (unitsOf(list.values[i], list.precision) == wanted) found = i;
  }
  return found;
}

}  // namespace

HookTimeInfo hookTimeInfoOf(const Hakmar_Setting_Info& record) {
  // strnlen stops at the end of the field, so a unit with no terminating zero is read as its whole
  // field and never past it.
  const std::size_t unitLength = strnlen(record.unit, sizeof record.unit);
  return HookTimeInfo{.minimum = record.minimum,
                      .maximum = record.maximum,
                      .defaultValue = record.defaultValue,
                      .step = record.step,
                      .unit = QString::fromLocal8Bit(record.unit, static_cast<qsizetype>(unitLength))};
}

QString hookTimeUnitSuffix(const QString& unit) {
  // Only the exact text "seconds" is shortened; any other unit, including an empty one, is used
  // unchanged with no leading blank.
  return unit == QLatin1String("seconds") ? QStringLiteral(" s") : unit;
}

int hookTimePrecision(double step) {
  // For example, a step of 0.05 gives 2 decimals, and so do a step of 0 and a negative step.
  if (step >= 1.0) return 0;
  if (step >= 0.1) return 1;
  return 2;
}

HookTimeOptions buildHookTimeOptions(const QString& name, const HookTimeInfo& info,
                                     double storedValue) {
  HookTimeOptions list;
  list.suffix = hookTimeUnitSuffix(info.unit);
  list.precision = hookTimePrecision(info.step);
  // A stall name ignores the library's minimum, maximum and step; only the precision from the step
  // and the unit suffix still apply.
  if (name.contains(QLatin1String("stall"))) {
    for (double value : kStallTimesS) {
      // For example, 2.5 is written at the list's precision as "2.5 s", while 3600 is written as
      // "3600 s" with no decimals.
      addOption(list, value, value < kWholeStallFromS ? list.precision : 0);
    }
  } else {
    addSteppedOptions(list, info);
  }

  // The library's default is looked up by number in the list just built, so a default off the list
  // (or NaN) counts as not found.
  const int defaultIndex = lastMatch(list, info.defaultValue);
  const int currentIndex = lastMatch(list, storedValue);
  list.defaultFound = defaultIndex >= 0;
  if (list.defaultFound) {
    list.defaultIndex = defaultIndex;
    // A stored value that matches no option starts the editor at the library's default.
    list.currentIndex = currentIndex >= 0 ? currentIndex : defaultIndex;
  } else {
    // The list is never empty; the fourth option stands in for a default the list lacks.
    list.defaultIndex = std::min(3, static_cast<int>(list.options.size()) - 1);
    // A stored value on the list is still used, even when the default is missing.
    list.currentIndex = currentIndex >= 0 ? currentIndex : list.defaultIndex;
  }
  return list;
}

HookTimeDecoration hookTimeDecoration(const QString& blankSeparatedName) {
  // The shared note is appended to the two mouse stall texts; the keyboard text carries its own,
  // slightly different wording.
  static const QString kStallTimerNote = QStringLiteral(
      "<p>The same stall timer for the eye tracker can be restarted by a mouse move, a mouse "
      "click, or a key press. The most recent action of the three sets the stall timer.");
  struct Entry {
    const char* name;
    const char* title;
    const char* icon;
    QString help;
  };
  static const Entry kEntries[] = {
      {"blink normal time", "Normal Blink Time", "sIcon_blink_time.png",
       QStringLiteral("This determines the length of a normal intentional blink is. This setting "
                      "only matters if the Click Method is on Blink or Blink+.")},
      {"blink long time", "Long Blink Time", "sIcon_blink_long_time.png",
       QStringLiteral("This determines the length of an intentional long blink is. This setting "
                      "only matters if the Click Method is on Blink+.")},
      {"eye dwell time", "Dwell Time", "sIcon_eye_dwell_time.png",
       QStringLiteral("This sets how long the user must look at/dwell on/stare at a small area on "
                      "the screen to perform a dwell click. This only applies if the Click Method "
                      "is set to Dwell. See also Dwell Area.")},
      {"mouse movement stall time", "Mouse Move Stall Time", "sIcon_mouse_move_stall.png",
       QStringLiteral("This sets how long the eye tracker is stalled or temporarily paused after "
                      "the hardware mouse is moved.") +
           kStallTimerNote},
      {"mouse click stall time", "Mouse Click Stall Time", "sIcon_mouse_click_stall.png",
       QStringLiteral("This sets how long the eye tracker is stalled or temporarily paused after "
                      "the hardware mouse is clicked.") +
           kStallTimerNote},
      {"keyboard stall time", "Keyboard Stall Time", "sIcon_keyboard_stall.png",
       QStringLiteral("This sets how long the eye tracker is stalled or temporarily paused after "
                      "any key on the keyboard is pressed or released.<p>The same stall timer "
                      "for the eye tracker can be restarted by a mouse move, a mouse click, or a "
                      "key press. The most recent of the three sets the stall timer.")},
  };
  for (const Entry& entry : kEntries) {
    // The name must match exactly with blanks, so an underscored name such as "blink_normal_time"
    // finds no entry.
    if (blankSeparatedName == QLatin1String(entry.name)) {
      return {QLatin1String(entry.title), QLatin1String(entry.icon), entry.help};
    }
  }
  // An unknown name returns an empty title and help with the placeholder icon file.
  return {QString(), QStringLiteral("XXXX.png"), QString()};
}

}  // namespace ravix
