// The INI editor's file: a profile settings file read as UTF-8 text and written back whole by the
// settings store, so the file on disk holds either its old or its new text, never a part and
// never an emptied file. Line ends are kept as the file had them ("\r\n" or "\n"), and a text
// that is opened and written back unchanged gives the same bytes.
//
// Any thread; nothing is shared.
#pragma once

#include <QByteArray>
#include <QString>

namespace ravix {

// The largest INI file the editor opens.
inline constexpr qint64 kMaxIniFileBytes = 4 * 1024 * 1024;

struct IniFileText {
  enum class State {
    Read,     // the file was read: text holds it
    Missing,  // there is no file yet: text is empty, and writing makes the file
    Failed,   // the file is there but cannot be read (error says why): it must not be written over
  };
  State state = State::Missing;
  QString text;       // line ends as "\n"
  bool crlf = false;  // the file's lines end in "\r\n"
  QString error;      // for Failed
};

// UTF-8 text of the bytes; a byte-order mark stays in the text as U+FEFF. A line that is not
// UTF-8 is read whole as Windows-1252 (LegacyIniText), so no byte is lost and the other lines
// stay as they are. "\r\n" line ends become "\n" (crlf set).
IniFileText decodeIniText(const QByteArray& bytes);

// The bytes of `text` in UTF-8, with "\r\n" line ends when `crlf`.
QByteArray encodeIniText(const QString& text, bool crlf);

// Reads the file at `path` as the settings store will write it: with the changes it has not
// written yet, when it has any (SettingsStore::pendingText). Else reads the file itself (a regular file of at most kMaxIniFileBytes; a folder, a FIFO or a
// device is refused without waiting on it).
IniFileText readIniFile(const QString& path);

// Hands `bytes` to the settings store as the whole text of the settings file `path`: its
// settings are read from them at once, and the store writes the file with these bytes within a
// moment (SettingsStore::takeText). Makes the file's folder when it is missing; false with `error`
// saying why when that cannot be done.
bool writeIniFile(const QString& path, const QByteArray& bytes, QString& error);

}  // namespace ravix
