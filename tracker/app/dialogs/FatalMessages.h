// Shows the message of a fatal error that arises outside start-up (on the frame thread, mostly)
// before the program ends: a message box, or the error dialog, on the user-interface thread,
// which the calling thread waits for. Nothing is shown while the program runs hidden.
//
// The user-interface thread may itself be waiting for the calling thread (parking it, or
// ending it at shutdown); it then never gets to the message. A message the user-interface
// thread has not begun to show within the start time-out is therefore only logged, and the
// program ends instead of hanging with a frozen cursor.
#pragma once

#include <chrono>

#include "FatalExit.h"

namespace vistrel {

// How long another thread's fatal error waits for the user-interface thread to take up its
// message.
inline constexpr std::chrono::milliseconds kFatalMessageStartTimeout{5000};

// The program's handler for FatalError.
FatalMessageHandler MakeFatalMessageHandler(
    bool hidden, std::chrono::milliseconds startTimeout = kFatalMessageStartTimeout);

// Installs the program's handler for FatalError; call once on the user-interface thread after
// the QApplication exists and before other threads start.
void InstallFatalMessages(bool hidden,
                          std::chrono::milliseconds startTimeout = kFatalMessageStartTimeout);

}  // namespace vistrel
