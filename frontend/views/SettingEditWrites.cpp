// The writing rules of a setting editor that closes with a new option.
#include "SettingEditWrites.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <optional>

#include "SettingDefaults.h"
#include "SettingOptions.h"
#include "SettingsReader.h"
#include "ToolbarLayoutFiles.h"

namespace ravix {
namespace {

// These are the INI keys, as group/name paths, that the consistency rules read and write besides
// the edited key.
const QString kBlinkSoundsKey = QStringLiteral("Blink/blink_sounds");
const QString kDwellSoundsKey = QStringLiteral("Eye_Dwell/dwell_sounds");
const QString kBlinkClickKey = QStringLiteral("Blink/enable_blink_click");
const QString kLongBlinkClickKey = QStringLiteral("Blink/enable_long_blink_double_click");
const QString kDwellClickKey = QStringLiteral("Eye_Dwell/enable_eye_dwell_click");
const QString kNormalTimeKey = QStringLiteral("Blink/blink_normal_time");
const QString kLongTimeKey = QStringLiteral("Blink/blink_long_time");
const QString kCancelTimeKey = QStringLiteral("Blink/blink_cancel_time");
const QString kScreenIdKey = QStringLiteral("ScreenId");

// The cancel time follows the long blink click by this much (seconds).
constexpr double kLongBlinkCancelShiftS = 0.3;

// A key missing from the defaults table gets the range 0 to infinity, so clamping then only stops
// negative times.
TimeRange tableRange(const QString& key) {
  const SettingDefault* entry = findSettingDefault(key);
  if (entry == nullptr) return TimeRange{0.0, std::numeric_limits<double>::infinity()};
  return TimeRange{entry->minimum, entry->maximum};
}

TimeRange rangeFromInfo(const Hakmar_Setting_Info& info, const TimeRange& fallback) {
  // A record with both ends at 0 counts as unfilled. A non-finite or inverted range is also
  // refused, and the caller's fallback is used instead.
  const bool unfilled = info.minimum == 0.0 && info.maximum == 0.0;
  if (unfilled || !std::isfinite(info.minimum) || !std::isfinite(info.maximum) ||
      info.minimum > info.maximum)
    return fallback;
  return TimeRange{info.minimum, info.maximum};
}

// Writes a derived blink time: rounded, then kept within its range.
void writeTime(Settings& settings, const QString& key, double value, int decimals,
               const TimeRange& range) {
  // Rounding comes before clamping, so the warning fires only when the range, not the rounding,
  // changed the value.
  const double kept = range.clamped(roundedToDecimals(value, decimals));
  if (kept != roundedToDecimals(value, decimals)) {
    qWarning() << "  " << key << "kept within the hook library's range at" << kept;
  }
  settings.setValue(key, kept);
}

void writePlainOption(Settings& settings, const EditedSetting& edit,
                      const BlinkTimeRanges& ranges) {
  // currentIndex is inside options here, because writeEditedSetting checks it first.
  const QString& option = edit.options.at(edit.currentIndex);
  // The file name replaces the shown text only when a file is listed for that index; otherwise the
  // option text is stored.
  const bool isLayoutName =
      edit.iniKey == kLayoutNameKey && edit.currentIndex < edit.layoutFileNames.size();
  settings.setValue(edit.iniKey,
                    isLayoutName ? edit.layoutFileNames.at(edit.currentIndex) : option);

  if (edit.iniKey == kBlinkSoundsKey) settings.setValue(kDwellSoundsKey, option);
  // Only the exact texts "true" and "false" count; any other option turns on none of the rules
  // below.
  const bool on = option == QLatin1String("true");
  const bool off = option == QLatin1String("false");
  // The enable rules match the editor's title, not its key, so they apply whatever key the editor
  // writes.
  if (edit.title == QLatin1String("Enable Dwell Click") && on) {
    settings.setValue(kBlinkClickKey, false);
    settings.setValue(kLongBlinkClickKey, false);
  }
  if (edit.title == QLatin1String("Enable Blink Click") && on) {
    settings.setValue(kDwellClickKey, false);
  }
  if (edit.title == QLatin1String("Enable Long Blink Click") && (on || off)) {
    if (on) settings.setValue(kDwellClickKey, false);
    const QString cancelText = settings.value(kCancelTimeKey).toString();
    // The cancel time keeps its own decimals but at least one, so "2" becomes 2.3 instead of the
    // 0.3 shift being rounded away.
    const int decimals = std::max(1, decimalsOf(cancelText));
    const double cancel = readDoubleSetting(settings, kCancelTimeKey);
    writeTime(settings, kCancelTimeKey,
              cancel + (on ? kLongBlinkCancelShiftS : -kLongBlinkCancelShiftS), decimals,
              ranges.cancel);
  } else if (edit.iniKey == kScreenIdKey) {
    settings.setValue(kScreenIdKey, option.contains(QLatin1Char('*')) ? -1 : edit.currentIndex);
  }
  qDebug() << edit.title << " has been edited to " << option << "! Make it happen!";
}

// The number of the option that was in effect, or, without one, the value stored before the
// write.
double previousNumber(const EditedSetting& edit, const std::optional<double>& storedBefore) {
  // An applied index outside the options, such as −1, or an option without a number, falls back to
  // the stored value and then to 0.
  if (edit.appliedIndex >= 0 && edit.appliedIndex < edit.options.size()) {
    const auto number =
        numberOf(optionNumberText(edit.options.at(edit.appliedIndex), edit.unitSuffix));
    if (number) return *number;
  }
  return storedBefore.value_or(0.0);
}

bool writeNumberOption(Settings& settings, const EditedSetting& edit,
                       const BlinkTimeRanges& ranges) {
  if (edit.iniKey.isEmpty()) {
    qCritical() << "INVALID iniPre for setting" << edit.title;
    return false;
  }
  const QString numberText = optionNumberText(edit.options.at(edit.currentIndex), edit.unitSuffix);
  // This is read before the overwrite below, as the fallback for previousNumber.
  const std::optional<double> storedBefore = numberOf(settings.value(edit.iniKey).toString());
  settings.setValue(edit.iniKey, numberText);
  qDebug() << edit.title << " has been edited to " << numberText << "! Make it happen!";

  const std::optional<double> chosen = numberOf(numberText);
  // A text that is not a number is still written, but it drives no derived time.
  if (!chosen) return true;
  const int decimals = optionPrecision(edit.options, edit.unitSuffix);
  const double before = previousNumber(edit, storedBefore);

  // Example: normal 0.3 to 0.5 gives a delta of 0.2, so long 1.2 becomes 1.4 and cancel 2.0
  // becomes 2.2.
  if (edit.settingName == QLatin1String("blink normal time")) {
    const double delta = *chosen - before;
    writeTime(settings, kLongTimeKey, readDoubleSetting(settings, kLongTimeKey) + delta, decimals,
              ranges.longBlink);
    writeTime(settings, kCancelTimeKey, readDoubleSetting(settings, kCancelTimeKey) + delta,
              decimals, ranges.cancel);
  } else if (edit.settingName == QLatin1String("blink long time")) {
    // The long time read here is the value just written, and it is raised to the normal time if it
    // is below it. With normal 0.8, chosen 0.5 and before 1.0, the long time becomes 0.8 and the
    // cancel time moves by −0.2.
    const double normal = readDoubleSetting(settings, kNormalTimeKey);
    double longTime = readDoubleSetting(settings, kLongTimeKey);
    if (normal > longTime) {
      longTime = ranges.longBlink.clamped(roundedToDecimals(normal, decimals));
      settings.setValue(kLongTimeKey, longTime);
    }
    const double delta = longTime - before;
    writeTime(settings, kCancelTimeKey, readDoubleSetting(settings, kCancelTimeKey) + delta,
              decimals, ranges.cancel);
  }
  return true;
}

}  // namespace

double TimeRange::clamped(double value) const {
  // std::clamp would return NaN unchanged, because every comparison with it is false, so NaN
  // becomes the minimum instead.
  if (std::isnan(value)) return minimum;
  // std::max keeps the upper bound at least equal to the lower one, as std::clamp requires.
  return std::clamp(value, minimum, std::max(minimum, maximum));
}

BlinkTimeRanges BlinkTimeRanges::fromDefaultsTable() {
  return BlinkTimeRanges{tableRange(kNormalTimeKey), tableRange(kLongTimeKey),
                         tableRange(kCancelTimeKey)};
}

BlinkTimeRanges BlinkTimeRanges::fromSettingInfo(const Hakmar_Setting_Info& normal,
                                                 const Hakmar_Setting_Info& longBlink,
                                                 const Hakmar_Setting_Info& cancel) {
  const BlinkTimeRanges table = fromDefaultsTable();
  return BlinkTimeRanges{rangeFromInfo(normal, table.normal),
                         rangeFromInfo(longBlink, table.longBlink),
                         rangeFromInfo(cancel, table.cancel)};
}

bool writeEditedSetting(Settings& settings, const EditedSetting& edit,
                        const BlinkTimeRanges& ranges) {
  // This is checked before any write, so an index outside the options, including any index into an
  // empty list, writes nothing.
  if (edit.currentIndex < 0 || edit.currentIndex >= edit.options.size()) return false;
  // An empty unit suffix means plain option text; a suffix means a number, with the derived blink
  // times.
  if (edit.unitSuffix.isEmpty()) {
    writePlainOption(settings, edit, ranges);
    return true;
  }
  return writeNumberOption(settings, edit, ranges);
}

}  // namespace ravix
