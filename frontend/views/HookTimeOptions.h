// The option lists of the settings window's six hook-library times (blink, long blink and dwell
// time, and the three stall times), built from what the hook library tells about each setting
// (its range, step, default and unit), and the title, icon and help text each editor carries.
// Pure rules; Hub::addHookTimeSettings asks the hook thread for the information and builds the
// editor from them.
//
// Every list is bounded (kMaxHookTimeOptions), also for a step of 0 or less or numbers that are
// not finite; every index returned lies inside its list; values are matched by number, rounded
// to the list's precision, never by their formatted text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

// What the editors use of the library's setting information.
struct HookTimeInfo {
  double minimum = 0.0;
  double maximum = 0.0;
  double defaultValue = 0.0;
  double step = 0.0;
  QString unit;  // "seconds", "percent", ... ; empty when the library told nothing
};

// The fields of a record that HakmarThread::getSettingInfo filled (a zeroed record gives a
// zeroed info). The unit text is read up to its NUL or the end of its field.
HookTimeInfo hookTimeInfoOf(const Hakmar_Setting_Info& record);

// " s" for the unit "seconds", else the unit text unchanged.
QString hookTimeUnitSuffix(const QString& unit);
// Digits after the decimal point: 0 for a step of at least 1, 1 for at least 0.1, else 2.
int hookTimePrecision(double step);

// No list is longer than this.
inline constexpr int kMaxHookTimeOptions = 1000;

struct HookTimeOptions {
  QStringList options;   // number text followed by the unit suffix
  QList<double> values;  // the number of each option, as its text shows it
  QString suffix;
  int precision = 0;
  int currentIndex = 0;
  int defaultIndex = 0;
  // False when no option matched the library's default: both indices then point at the fourth
  // option (or the last one of a shorter list) and the caller logs the error.
  bool defaultFound = false;
};

// The option list of the hook setting `name` (the library's name, with underscores):
// - a name containing "stall": the fixed stall times 0 .. 3600 s, those below 10 with the
//   precision, those from 10 on without decimals;
// - any other: the numbers from the minimum in steps of `step` up to the maximum. A step of 0 or
//   less, a range that is empty or numbers that are not finite give the one option of the
//   minimum (0 when it is not finite).
// The current index is the option whose number equals `storedValue`, the default index the one
// that equals the library's default, both compared after rounding to the precision; among equal
// options the last one wins. A stored value that matches nothing starts at the default.
HookTimeOptions buildHookTimeOptions(const QString& name, const HookTimeInfo& info,
                                     double storedValue);

// How an editor of a hook time is dressed.
struct HookTimeDecoration {
  QString title;     // display title: object name and tool tip, "" for an unknown name
  QString iconFile;  // picture file in "./images/"
  QString help;      // what's-this text, "" for an unknown name
};

// By the setting name with each "_" replaced by a blank ("blink normal time"); an unknown name
// gets no title, no help and the icon "XXXX.png".
HookTimeDecoration hookTimeDecoration(const QString& blankSeparatedName);

}  // namespace ravix
