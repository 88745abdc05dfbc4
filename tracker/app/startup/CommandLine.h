// The tracker's command line: "-s" (start with capture, processing, display, cursor movement
// and clicking switched off for this run), "-h" (hidden: no dialog, no message box), and
// "-p n" (wait n milliseconds before going on). Arguments are compared whole and
// case-sensitively ("-S", "-H", "-P" work too); anything else is ignored.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vistrel {

struct CommandLineOptions {
  bool startDisabled = false;  // -s
  bool hidden = false;         // -h
};

// Scans the arguments after the program name in order. "-p" followed by another argument
// sleeps that many milliseconds at once (the C library's integer conversion of it, a number
// beyond the int range saturating; a value that is not a positive number sleeps not at all); the
// number is then scanned as an ordinary argument. sleepMs performs the wait.
CommandLineOptions ScanCommandLine(const std::vector<std::string>& arguments,
                                   const std::function<void(int milliseconds)>& sleepMs);

}  // namespace vistrel
