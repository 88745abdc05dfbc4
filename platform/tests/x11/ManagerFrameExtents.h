// A window manager's report of a window's frame, written by a test in the manager's place: the
// _NET_FRAME_EXTENTS property of a window, each side a 32-bit cardinal. A side given as a
// negative number is written as its 32-bit two's complement, the value a client that reads the
// property as signed numbers takes for that negative width (a frame smaller than the window, as
// a toolkit finds it while the manager is still framing the window).
#pragma once

#include "platform/x11/WindowId.h"

namespace platform::x11test {

struct ManagerFrameSides {
  int leftPix = 0;
  int rightPix = 0;
  int topPix = 0;
  int bottomPix = 0;
};

// Writes the property on `window` of the default display; false when there is no display or
// the window is gone.
bool writeManagerFrameExtents(WindowId window, const ManagerFrameSides& sides);

}  // namespace platform::x11test
