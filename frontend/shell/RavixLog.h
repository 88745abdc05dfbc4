// The front end's one text log. Every part of the program writes to it through Qt's message
// stream (qDebug, qWarning, qCritical); the message handler that the program installs appends
// each message to the file as one whole line. The log lives in a per-user folder, it is emptied
// at the next opening once it has reached kLogSizeLimitBytes, and it is opened again by every
// pass of the restart loop after the previous pass closed it. The log is only ever a regular file
// of the user's own with one name (platform::openOwnRegularFile): a link, a FIFO, a folder, a
// device, a hard link or another user's file at its name is never written through or waited on;
// it is moved aside whole ("Ravix_log.txt.in-the-way-" and the date and time), the log begins
// anew there, and its first line after the date says what was moved where and whose it was
// (platform::describePath). A run-time folder gone since it was looked for is looked for again.
//
// Threads: the handlers and flushRavixLog run on any thread (the GUI, hook and device threads
// all log); each line is written under one lock, so lines of different threads never tear.
// openLogFile and closeLogFile are called by the program's start-up on the GUI thread.
#pragma once

#include <QString>
#include <QtGlobal>

namespace ravix {

// A log file of this size or more is emptied when it is opened; a smaller one is appended to.
inline constexpr qint64 kLogSizeLimitBytes = 20'971'520;

// The log's path: "Ravix_log.txt" in the user's run-time folder (platform::runtimeRoot(), a
// folder of the user's alone, made when missing). Empty when there is no such folder.
QString defaultLogPath();

// Prints "Writing log to: <path>" and "Log File Size: <bytes>" to standard output, opens the
// file at `path` (emptied when it holds kLogSizeLimitBytes or more, else appended to) unless the
// log is already open, and writes the date header. Registers the log's flusher with the device
// bindings (setLogFlusher). Returns false, with a line on standard error, when the file cannot
// be opened; messages are then dropped by the handlers.
bool openLogFile(const QString& path);

// Writes two line ends, the local date and time in Qt's text date format and a line end.
void writeLogHeader();

// The log file's current path (the placeholder "log.txt" before the first opening).
QString logFileName();

// Flushes the log to disk. Any thread; nothing happens while the log is closed.
void flushRavixLog();

// Flushes and closes the file and removes the flusher; called at the end of every pass.
void closeLogFile();

// The two message handlers; the program installs exactly one of them, or none when the log is
// off. The normal one drops debug messages; the verbose one writes them. Both write warnings,
// critical and fatal messages; after a fatal message is on disk the process aborts.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
void verboseMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message);

}  // namespace ravix
