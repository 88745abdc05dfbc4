// Restarting the tracker when the settings sheet asks for it (a language change, a camera
// reconfiguration): the running program is replaced by a fresh run of its own program file with
// the same command line. The new run starts from scratch (start-up file, language, camera), and
// since it replaces this process rather than starting beside it, the single-instance check
// never sees the old run still holding the tracker mutex.
#pragma once

#include <string>
#include <vector>

namespace vistrel {

// Replaces the process by its own program file run with `arguments` (those after the program
// name, as main received them). Call it last, after the orderly end: the frame thread ended,
// the device library unloaded, the settings saved. Returns only when the program could not be
// started again (false, logged); the caller then ends as usual.
bool RestartProgram(const std::vector<std::string>& arguments);

}  // namespace vistrel
