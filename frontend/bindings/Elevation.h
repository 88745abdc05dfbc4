// Whether the front end runs with full rights. On this system that means running as root, the
// counterpart of a fully elevated process token; the settings window uses it to decide whether
// the user may change machine-wide settings, and the Hub logs it at start.
#pragma once

namespace ravix {

// True when the process's effective user is root. Logs "IsElevated" with the effective user id
// as a debug line (a verbose log's record; it reports nothing wrong). Any thread.
bool IsElevated();

}  // namespace ravix
