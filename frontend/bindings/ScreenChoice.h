// The screen that the profile key "ScreenId" names, kept to the screens that exist: every reader
// of the key (the device thread's gaze output rectangle and live-view scale, the hook thread's
// output rectangle and parking point) goes through here, so a profile written on a machine with
// more screens never names a screen that is not there.
#pragma once

#include <QRect>

namespace ravix {

// `screenId` when it names one of `screenCount` screens (0 .. screenCount - 1), else -1 (the
// primary screen). Pure; any thread.
int clampScreenId(int screenId, int screenCount);

// The geometry of the screen `screenId` names, the primary screen's for -1 or a screen that
// does not exist; empty without a GUI application or screen. GUI thread.
QRect screenIdGeometry(int screenId);

}  // namespace ravix
