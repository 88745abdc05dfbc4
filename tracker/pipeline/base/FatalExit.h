// How the tracker ends when it cannot run on: one exit function with a numbered exit code
// (1 no language, 2 wrong exchange-library version, 3 no camera, 6 hardware set-up failed,
// 7 and 8 image-processing tables, 9 unsupported device, 10 block size, 11 the tracker's names
// unusable: something not its own at the tracker mark's name, or a run's prefix too long; 12,
// used beside it, the display went away while the tracker ran), and the message the user sees
// first, shown by the program's own message handler.
//
// The process ends at once, from whichever thread asks, without running the destructors of
// global objects: other threads may still be using them, and the operating system releases
// the memory, files, shared sections and the library handles of the process anyway.
#pragma once

#include <functional>
#include <string>

namespace vistrel {

struct FatalMessage {
  int exitCode = 0;
  std::string text;
  std::string caption;       // message box title; unused by the error dialog
  bool errorDialog = false;  // the program's error dialog instead of a plain message box
};

// Shows the message and returns when the user has closed it (immediately while the program
// runs hidden). May be called on any thread.
using FatalMessageHandler = std::function<void(const FatalMessage&)>;

// Installs the handler; called once at start-up before any other thread exists.
void SetFatalMessageHandler(FatalMessageHandler handler);

// Writes the log line "Vistrel exited with an error code of <code>" and ends the process with
// that exit code. Any thread; never returns.
[[noreturn]] void FatalExit(int exitCode);

// Shows the message through the installed handler (none: nothing is shown), then FatalExit
// with its code. Any thread; never returns.
[[noreturn]] void FatalError(const FatalMessage& message);

}  // namespace vistrel
