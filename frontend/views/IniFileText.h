// The INI editor's file: a profile settings file read as UTF-8 text and written back whole, beside
// the file and renamed over it, so the file on disk holds either its old or its new text, never a
// part and never an emptied file. Line ends are kept as the file had them ("\r\n" or "\n"), and
// a text that is opened and written back unchanged gives the same bytes.
//
// The writer takes the lock file that QSettings takes for the same file (the file name and
// ".lock"), so a settings write of the program's other threads never interleaves with it.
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

// Reads the file at `path` (a regular file of at most kMaxIniFileBytes; a folder, a FIFO or a
// device is refused without waiting on it).
IniFileText readIniFile(const QString& path);

// Writes `bytes` to `path` + ".new" beside the file, flushes them to disk and renames that over
// `path`; makes the file's folder when it is missing. The file keeps its access bits. False with
// `error` saying why (the file unchanged) when any step fails.
bool writeIniFile(const QString& path, const QByteArray& bytes, QString& error);

// The name of the temporary file writeIniFile writes beside `path`.
QString iniTemporaryFile(const QString& path);

}  // namespace ravix
