// Whether a top-level window of this program still stands on the desktop as the program made
// it, and putting one back there: another client may destroy a window of this program or put
// it into a window of its own (XDestroyWindow, XReparentWindow), which the toolkit is never told
// of as such. For windows that bypass the window manager (their parent is the root window).
#pragma once

#include <cstdint>

namespace platform {

enum class WindowStanding {
  OnTheDesktop,     // the window exists and its parent is the root window
  InAnotherWindow,  // the window exists inside another window
  Gone,             // no window has the id any more
  Unknown,          // not on X11, or the connection is broken: nothing could be asked
};

// Asks the X server on Qt's own connection (a round trip). GUI thread only.
WindowStanding qtWindowStanding(std::uint32_t window);

// Puts the window back under the root window with its top-left corner at (xPix, yPix) in screen
// coordinates; the server maps it again when it was mapped. GUI thread only. False when the
// server refused (the window is gone) or the program does not run on X11.
bool qtPutWindowOnDesktop(std::uint32_t window, int xPix, int yPix);

}  // namespace platform
