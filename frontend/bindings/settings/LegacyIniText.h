// Settings files written on Windows hold their text in the ANSI code page (Windows-1252); the front
// end's INI files are UTF-8. Read as UTF-8, such bytes become replacement characters or are
// dropped at a value's end, so "Café" would come back as "Caf" and be written back so. Such a
// file is converted as the settings store reads it: every line that is not valid UTF-8 is read
// whole as Windows-1252 and written back in UTF-8; lines that are valid UTF-8 stay byte for byte. No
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

}  // namespace ravix
