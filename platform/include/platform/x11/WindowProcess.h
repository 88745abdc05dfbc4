// Which program a window belongs to: the process id the window announces (_NET_WM_PID) and the
// executable of a process, for the front end's foreground-program rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/x11/WindowId.h"

namespace platform {

class X11Display;

// The process id in the window's _NET_WM_PID. Empty when the window has none, names no
// window, there is no display, or its WM_CLIENT_MACHINE names another host (the id would then
// belong to a process on that host, not on this machine).
std::optional<std::int32_t> processIdOfWindow(X11Display& display, WindowId window);

// The absolute path of the process's executable (/proc/PID/exe). Empty when the process does
// not exist or its executable cannot be read.
std::optional<std::string> executableOfProcess(std::int32_t pid);

}  // namespace platform
