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
  int delaySeconds = 0;        // wait this long before going on (0 to kMaxStartDelaySeconds)
  // Lines for the log about options that were not taken, written once the log is open (the
  // options are read before it).
  QStringList refused;
};

// The longest start delay taken, in seconds. A delay is there to let the desktop and the eye
// tracker come up first; a longer one is a slip that would leave the person without Ravix.
inline constexpr int kMaxStartDelaySeconds = 600;

// Fills `options` from `arguments` (the program path first) and then from `optionsText`, in
// that order. Echoes the arguments to standard output. Command line: "-n" followed by "l" and
// "-nl" turn the log off, "-l" on, "-v" sets verbose, "-delay N" sets the delay; "-n" or
// "-delay" without a fitting argument is logged ("Invalid modifier on -n", "... -delay"). A delay
// that is not a whole number of seconds from 0 to kMaxStartDelaySeconds (negative, too large for
// any number, text) is not taken: the delay stays as it was and `refused` says why.
// Options text (plain, case-sensitive substring tests): "-nl" turns the log off, else "-l" on;
// "-no_vistrel"; "-delay N"; "-v" sets verbose and the log on.
void parseStartOptions(const QStringList& arguments, const QString& optionsText,
                       StartOptions& options);

// The INI value `options`: from the current profile's file when the organisation-wide key
// `Profiles/current_profile` is set, otherwise from the organisation-wide file, which gets an
// empty `options` key when it has none. Needs the settings paths set (setSettingsPaths).
QString readOptionsText();

}  // namespace ravix
