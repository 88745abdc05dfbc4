// The front end's check for a running tracker application at start. When the tracker's window
// ("Vistrel") is on the screen and the tracker's named mutex already existed, the tracker holds
// the eye tracker: the front end either runs beside it with partial integration, or, with the
// start option -no_vistrel, ends it. Ending is done with care: only a process whose executable
// really is the tracker's is ended, it is asked to close first (it saves its settings and lets
// the device go), and it is ended by force only when it has not closed within
// kTrackerCloseWaitMs; every wait is bounded.
//
// Threads: the GUI thread, before the Hub is built.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/ProcessHandle.h"
#include "platform/x11/WindowId.h"

namespace platform {
class X11Display;
}

namespace ravix {

// The tracker's window title and executable name.
inline constexpr const char* kTrackerWindowTitle = "Vistrel";
inline constexpr const char* kTrackerExecutableName = "Vistrel";

// How long the tracker may take to close in order once asked, and to end once ended by force.
inline constexpr std::chrono::milliseconds kTrackerCloseWaitMs{10'000};
inline constexpr std::chrono::milliseconds kTrackerKillWaitMs{5'000};

// The tracker's window, when it is on the screen and the tracker's mutex had already existed
// when this pass created it (a window with that title without the mutex is someone else's);
// kNoWindow otherwise.
platform::WindowId findRunningTracker(platform::X11Display& display, bool trackerMutexExisted);

// The process behind the tracker's window, only when its executable is named
// kTrackerExecutableName; empty (with the reason logged) otherwise.
std::optional<platform::ProcessHandle> trackerProcess(platform::X11Display& display,
                                                      platform::WindowId trackerWindow);

// Asks the tracker process to close, waits for it at most kTrackerCloseWaitMs, then ends it by
// force and waits at most kTrackerKillWaitMs. Logs "Successfully killed Vistrel" or "Failed to
// kill Vistrel" with the reason. True when the process has ended.
bool endTracker(const platform::ProcessHandle& tracker,
                std::chrono::milliseconds closeWait = kTrackerCloseWaitMs,
                std::chrono::milliseconds killWait = kTrackerKillWaitMs);

// The text of the box shown when the front end runs beside the tracker.
QString partialIntegrationText();

}  // namespace ravix
