// Test support: what another program can do to a window of the program under test on its own
// connection to the X server, without the program's leave: unmap it or move it.
#pragma once

#include "platform/x11/PixelGeometry.h"
#include "platform/x11/WindowId.h"

namespace platform::x11test {

// Unmaps `window` as another client would; true once the server has done it.
bool unmapFromOutside(WindowId window);

// Moves `window` to `topLeft` (root coordinates) as another client would; true once the server
// has done it.
bool moveFromOutside(WindowId window, PixelPoint topLeft);

}  // namespace platform::x11test
