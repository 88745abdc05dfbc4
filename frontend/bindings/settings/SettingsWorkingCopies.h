// The settings store: the only code that reads and writes Ravix's settings files at their names.
// While Ravix runs, QSettings opens its settings files only as working copies in a private folder
// of the program's own; they are QSettings' means of holding the settings in memory, never taken
// as the settings themselves. QSettings opens a file by its name with blocking calls and saves it
// through a link standing at its name: another program that renames a link or a FIFO over a
// settings file while Ravix runs would have Ravix's settings written over a file elsewhere, or
// hold the thread that opens it for as long as it likes.
//
// A file at its name is read only when it is a regular file, opened without following a link or
// waiting on a FIFO, and copied into its working copy; another program's file is taken only once
// it has settled (it looks whole and has not changed for a moment), never half-written. What
// QSettings saved is written to the name in one write of the whole file, to a new file of Ravix's
// own beside the name (platform::replaceFileContents) renamed over it, so the file is always as
// before the change or after it and whatever stands at the name is replaced, never followed. When
// the file at the name is no longer the one the store last read or wrote, another program changed
// it: its change is kept key by key, and only the keys Ravix changed since are laid over it
// (SettingsKeyMerge); a key both changed is logged with both values. A working copy removed or
// moved from under QSettings (a cleaner of the run-time folder) is noticed (inotify) and given
// back; what QSettings saves after such a loss counts only for the keys it holds. Anything else
// found at a name is moved aside and the person told (SettingsInTheWay), and the name gets Ravix's
// settings back.
//
// Any thread; the state is guarded.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix {

// Working copies for one pass of the program: made, with their private folder in the run-time
// folder, on construction, once what a crashed pass left is removed (SettingsLeftovers); made only
// by the pass that holds the instance lock; on destruction every working copy QSettings saved is
// written to its name and the folder removed. Without it (in tests that run parts of the program),
// QSettings opens the files themselves. One at a time.
class SettingsWorkingCopies {
 public:
  SettingsWorkingCopies();
  ~SettingsWorkingCopies();
  SettingsWorkingCopies(const SettingsWorkingCopies&) = delete;
  SettingsWorkingCopies& operator=(const SettingsWorkingCopies&) = delete;
};

// True while working copies are kept.
bool settingsWorkingCopiesInUse();

// A descriptor that turns readable when a working copy or its folder went from under QSettings
// (the settings watch then brings the files together at once); -1 without working copies.
int settingsWorkingCopiesLossFd();

// One change of the person's, of one key or several (a click method, the settings a hot-key press
// reads back): while one is open, nothing QSettings saves is written to a file at its name; when
// the last one ends, every file changed is written, each in one write. Open it on the stack around
// the whole change.
class SettingsChange {
 public:
  SettingsChange();
  ~SettingsChange();
  SettingsChange(const SettingsChange&) = delete;
  SettingsChange& operator=(const SettingsChange&) = delete;
};

// The folder QSettings is pointed at for the settings below `folder`: its place in the working
// copies' folder while they exist, else `folder` itself.
QString settingsOpeningFolder(const QString& folder);

// Copies each of `files` (settings files at their names, made safe to read first) into its
// working copy unless that is already done, and stops following the files not listed, once their
// working copies are written to their names. Nothing happens without working copies.
void useSettingsFiles(const QStringList& files);

// The path QSettings opens for the settings file `file`: its working copy when there is one.
QString settingsFileToOpen(const QString& file);

// The settings file whose working copy is `file` (a path QSettings reports), else `file`.
QString settingsFileAtItsName(const QString& file);

// Brings each settings file and its working copy together: a working copy QSettings saved is
// written to its name, a file changed at its name is copied in, and anything at a name that is
// not a regular file is moved aside. Failed writes are reported once (SettingsWriteReports). False
// when there are working copies and one could not be written. Never waits on another program.
bool syncSettingsWorkingCopies();

// Takes the settings file `file`, which Ravix itself has just written whole at its name (the INI
// editor's text), into its working copy at once, so that what reads settings next reads it; a
// file not followed, or not a regular file, is left alone. False when it could not be taken.
bool takeSettingsFileWrittenByRavix(const QString& file);

// Writes the working copy `file` (as QSettings reports it) to its name now, when it changed;
// true when that worked or `file` is no working copy. `reason` says why it failed.
bool saveSettingsWorkingCopy(const QString& file, QString* reason);

}  // namespace ravix
