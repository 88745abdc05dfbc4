// The front end's few process-wide flags that start-up sets for the rest of the program. They
// are atomic: the hook and device threads read them while the GUI thread may write them.
#pragma once

#include <atomic>

namespace ravix {

// This pass of the restart loop is a restart (argument /r, or the previous pass returned 12).
inline std::atomic<bool> wasRestarted{false};
// The verbose message handler is installed (option -v).
inline std::atomic<bool> verboseLogging{false};
// The tracker application held the device at start: the front end runs beside it.
inline std::atomic<bool> partialIntegration{true};

// `Scrolling/enabled` of the profile, read by the Hub at start (the toolbars and the layout
// reader follow it).
inline std::atomic<bool> scrollingEnabled{false};

class Hub;
// The one Hub of this pass; null before it is built and after it is deleted. GUI thread only.
inline Hub* theHub = nullptr;

// Puts the flags back to their start values; run at the start of every pass.
void resetShellGlobals();

}  // namespace ravix
