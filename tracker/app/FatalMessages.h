// Shows the message of a fatal error that arises outside start-up (on the frame thread, mostly)
// before the program ends: a message box, or the error dialog, on the user-interface thread,
// which the calling thread waits for. Nothing is shown while the program runs hidden.
#pragma once

namespace vistrel {

// Installs the program's handler for FatalError; call once on the user-interface thread after
// the QApplication exists and before other threads start.
void InstallFatalMessages(bool hidden);

}  // namespace vistrel
