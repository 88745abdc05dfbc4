// What a setting editor writes to the current profile when it closes with a new option, with the
// rules that keep related settings consistent:
// - `Blink/blink_sounds` also sets `Eye_Dwell/dwell_sounds`;
// - "Enable Dwell Click" on turns blink and long-blink clicks off, "Enable Blink Click" on turns
//   dwell clicks off, "Enable Long Blink Click" on turns dwell clicks off and lengthens the blink
//   cancel time by 0.3 s (off shortens it by 0.3 s);
// - `ScreenId` stores -1 for the option marked "*" (the primary screen), else the option's index;
// - "blink normal time" shifts the long and the cancel blink time by the change; "blink long
//   time" is raised to the normal time when below it, and the cancel time shifts with it.
//
// The blink times that the rules derive are rounded to the editor's option precision (at least
// one digit for the 0.3 s rule) and kept within the hook library's ranges (BlinkTimeRanges): a
// time the library would refuse is never written.
//
// Any thread, with a Settings object of that thread.
#pragma once

#include "Settings.h"
#include <QString>
#include <QStringList>

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

struct TimeRange {
  double minimum = 0.0;  // seconds, both ends included
  double maximum = 0.0;
  double clamped(double value) const;
};

// The ranges the hook library accepts for the three blink times.
struct BlinkTimeRanges {
  TimeRange normal;
  TimeRange longBlink;
  TimeRange cancel;

  // The table of defaults' ranges of `Blink/blink_normal_time`, `Blink/blink_long_time` and
  // `Blink/blink_cancel_time`: what an editor keeps to until the library's ranges are given.
  static BlinkTimeRanges fromDefaultsTable();
  // The ranges from the library's setting information of "blink_normal_time",
  // "blink_long_time" and "blink_cancel_time". A record the library did not fill (all zero, as
  // from a library that is not loaded) or one whose minimum is above its maximum keeps the
  // defaults table's range for that time.
  static BlinkTimeRanges fromSettingInfo(const Hakmar_Setting_Info& normal,
                                         const Hakmar_Setting_Info& longBlink,
                                         const Hakmar_Setting_Info& cancel);
};

// One editor's choice at the moment it closes.
struct EditedSetting {
  QString title;        // capitalised title ("Enable Dwell Click")
  QString settingName;  // title as given to the editor ("blink normal time")
  QString iniKey;
  QString unitSuffix;
  QStringList options;          // as the editor shows them
  QStringList layoutFileNames;  // `Toolbar/xmlName` only: the file at each option's index
  int currentIndex = 0;         // the option chosen; inside `options`
  int appliedIndex = 0;         // the option in effect before; -1 when none
};

// Writes `edit` into `settings` by the rules above. Returns false, writing nothing, when the
// editor has a unit suffix but no INI key (logged at critical level) or the chosen index is
// outside the options. Does not sync the file; the caller commits.
bool writeEditedSetting(Settings& settings, const EditedSetting& edit,
                        const BlinkTimeRanges& ranges);

}  // namespace ravix
