// One route for reading a front-end setting: the value of a key from a settings file, checked
// against the key's entry in the table of defaults (SettingDefaults). A key that is missing reads
// as its default. A value of the wrong type, or a number outside the key's range, reads as the
// default too, and is logged once per key and file in each pass of the restart loop (a person who
// edited the file by hand learns which value was ignored; the log is not flooded by the readers
// that re-read their keys after every change). The file itself is never changed by a read, except
// by the `...WritingBack` forms, which write the default when the key is missing.
//
// Keys are given as Settings takes them, relative to the group `settings` has open; the table is
// looked up with the full key ("Toolbar/enable_dwell"). A key missing from the table is a
// programming error: it is logged at critical level and reads as the stored value, unchecked.
//
// Any thread, with a Settings object of that thread.
#pragma once

#include <QPoint>
#include <QRect>
#include "Settings.h"
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ravix {

// The checked value of `key`, of the natural Qt type of its table type (bool, int, double,
// QString, QStringList, QPoint, QRect; NumberOrAuto gives the text as stored, "Auto" or a number).
QVariant readSetting(const Settings& settings, const QString& key);

// As readSetting; writes the default into `settings` when the key is missing.
QVariant readSettingWritingBack(Settings& settings, const QString& key);

bool readBoolSetting(const Settings& settings, const QString& key);
int readIntSetting(const Settings& settings, const QString& key);
double readDoubleSetting(const Settings& settings, const QString& key);
QString readTextSetting(const Settings& settings, const QString& key);
QStringList readTextListSetting(const Settings& settings, const QString& key);

// Writes `value` for `key`, except over a stored value that readSetting does not take (of the wrong
// type or out of range): that stays in the file as the person wrote it, and reads as the default.
void writeSettingKeepingRefused(Settings& settings, const QString& key, const QVariant& value);

// True when `key`'s stored value is one that readSetting accepts (false when missing).
bool settingValueIsValid(const Settings& settings, const QString& key);

// Forgets which ignored values were logged: the next pass of the restart loop logs them again.
void resetSettingsReaderPassState();

}  // namespace ravix
