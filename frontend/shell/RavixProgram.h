// The front end's program: the restart loop around one pass of start-up, event loop and
// clean-up. A pass creates the named mutexes, reads the start options, opens the log, creates the
// application object, waits the start delay, sets up settings paths and translators, refuses to
// run beside another copy, checks for a running tracker, builds the Hub and runs the event loop;
// a pass ending with exit code 12 starts the next pass in the same process from a clean state.
//
// A pass whose Hub cannot be built (an exception while it is built or shown) tells the person in
// a message box and ends the program with RavixExitCode::StartFailed, releasing everything it
// holds, instead of running on without a window.
//
// Threads: the main thread, which becomes the GUI thread.
#pragma once

#include <functional>
#include <memory>

namespace ravix {

class Hub;

struct RavixProgramSetup {
  // Builds the pass's Hub; empty: the program's own Hub.
  std::function<std::unique_ptr<Hub>()> buildHub;
};

// Runs passes until one ends with anything other than 12; returns that pass's exit code.
int runRavix(int argc, char** argv, const RavixProgramSetup& setup = {});

}  // namespace ravix
