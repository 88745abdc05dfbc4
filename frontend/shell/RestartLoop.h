// The front end's restart loop: one pass of start-up, event loop and clean-up, repeated in the
// same process while a pass ends with RavixExitCode::Restart (12). Every pass starts from a clean
// state: the process-wide flags of ShellGlobals and every static registered with
// registerPassReset are put back to their start values before the pass runs.
#pragma once

#include <functional>

namespace ravix {

// Registers a function that resets one process-wide static to its start value. Called once per
// static, at its first use or load time, on any thread before the loop runs or on the GUI thread.
void registerPassReset(std::function<void()> reset);

// Runs the registered resets and ShellGlobals' reset. Called by runRestartLoop before every pass.
void resetPassState();

// Runs `pass` until it returns something other than 12; `pass` gets true when it follows a
// pass that returned 12. Returns the last pass's code (0 for a normal end; a failure code such
// as 3 or 4 is passed on as the program's exit code).
int runRestartLoop(const std::function<int(bool restartedByLoop)>& pass);

}  // namespace ravix
