// The front end's start options: from the command line and from the INI value `options`, which
// is applied after the command line and so overrides it.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix {

struct StartOptions {
  bool log = true;             // open the log file and install a message handler
  bool verbose = false;        // install the verbose message handler
  bool noTrackerKill = false;  // -no_vistrel: end a running tracker instead of running beside it
  int delaySeconds = 0;        // wait this long before going on
};

// Fills `options` from `arguments` (the program path first) and then from `optionsText`, in
// that order. Echoes the arguments to standard output. Command line: "-n" followed by "l" and
// "-nl" turn the log off, "-l" on, "-v" sets verbose, "-delay N" sets the delay; "-n" or
// "-delay" without a fitting argument is logged ("Invalid modifier on -n", "... -delay").
// Options text (plain, case-sensitive substring tests): "-nl" turns the log off, else "-l" on;
// "-no_vistrel"; "-delay N"; "-v" sets verbose and the log on.
void parseStartOptions(const QStringList& arguments, const QString& optionsText,
                       StartOptions& options);

// The INI value `options`: from the current profile's file when the organisation-wide key
// `Profiles/current_profile` is set, otherwise from the organisation-wide file, which gets an
// empty `options` key when it has none. Needs the settings paths set (setSettingsPaths).
QString readOptionsText();

}  // namespace ravix
