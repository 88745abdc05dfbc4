// Settings files written on Windows hold their text in the ANSI code page (Windows-1252); the front
// end's INI files are UTF-8. QSettings reads bytes that are not UTF-8 as replacement characters and
// drops those that end a value, so "Café" would come back as "Caf" and be written back so. Such a
// file is converted before QSettings reads it: every line that is not valid UTF-8 is read whole
// as Windows-1252 and written back in UTF-8; lines that are valid UTF-8 stay byte for byte. No
// byte is lost: the five bytes Windows-1252 leaves undefined become the control characters of the
// same number.
//
// Any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ravix {

// The text of Windows-1252 bytes.
QString windows1252Text(QByteArrayView bytes);

// The text of one line of an INI file: UTF-8 when it is valid UTF-8, else Windows-1252.
QString iniLineText(QByteArrayView line);

// `bytes` with every line ("\n"-separated; "\r" and line ends kept) that is not valid UTF-8
// converted from Windows-1252 to UTF-8; `convertedLines` (when given) says how many were.
QByteArray utf8IniBytes(const QByteArray& bytes, int* convertedLines = nullptr);

// When the settings file `file` (a regular file of a settings file's size) has lines that are not
// valid UTF-8: writes it again with those lines converted, beside it and renamed over it (its
// access bits kept), holding the lock QSettings takes for the file while it does; logs that at
// critical level. Returns the number of lines converted: 0 when there were none, or when the file
// is missing, not a regular file, too large, or could not be locked or written (logged).
int convertLegacySettingsFile(const QString& file);

}  // namespace ravix
