// While Ravix runs, QSettings opens its settings files only as working copies in a private folder
// of the program's own, and the files at their names are read and replaced by this code alone.
// QSettings opens a file by its name with blocking calls and saves it through a link standing at
// its name: another program that renames a link or a FIFO over a settings file while Ravix runs
// would have Ravix's settings written over a file elsewhere (and Ravix then take that file for its
// profile), or hold the thread that opens it for as long as it likes.
//
// A file at its name is read only when it is a regular file, opened without following a link or
// waiting on a FIFO, and copied into its working copy; a working copy that QSettings saved is
// written to a new file of Ravix's own beside the name (platform::replaceFileContents) and renamed
// over it, so whatever stands at the name by then is replaced, never followed. Anything else found
// at a name is moved aside and the person told (SettingsInTheWay), and the name gets Ravix's
// settings back. When both changed since they were last alike, Ravix's settings are kept.
//
// Any thread; the state is guarded.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix {

// Working copies for one pass of the program: made, with their private folder in the run-time
// folder, on construction; on destruction every working copy QSettings saved is written to its
// name and the folder removed. Without it (in tests that run parts of the program), QSettings
// opens the files themselves. One at a time.
class SettingsWorkingCopies {
 public:
  SettingsWorkingCopies();
  ~SettingsWorkingCopies();
  SettingsWorkingCopies(const SettingsWorkingCopies&) = delete;
  SettingsWorkingCopies& operator=(const SettingsWorkingCopies&) = delete;
};

// True while working copies are kept.
bool settingsWorkingCopiesInUse();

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

// Writes the working copy `file` (as QSettings reports it) to its name now, when it changed;
// true when that worked or `file` is no working copy. `reason` says why it failed.
bool saveSettingsWorkingCopy(const QString& file, QString* reason);

}  // namespace ravix
