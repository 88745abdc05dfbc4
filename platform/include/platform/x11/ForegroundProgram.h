// The program in the foreground: the executable of the process that owns the active window, as
// the front end's rows, hot spots and dwell rules that follow the foreground program need it.
#pragma once

#include <string>

namespace platform {

class X11Display;

// The file name (no folder) of the executable behind the active window: the active window's
// _NET_WM_PID, then /proc/PID/exe. Empty when no window is active, the window announces no
// process (or one on another host), the process has ended, or there is no display. Never fails
// otherwise; a window that goes away during the call gives an empty name.
std::string foregroundProgramName(X11Display& display);

// The file name part of an executable path ("/usr/bin/gedit" gives "gedit").
std::string programFileName(const std::string& executablePath);

}  // namespace platform
