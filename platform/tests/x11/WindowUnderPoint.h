// Which top-level window a real click at a screen point would reach: tests that click with the
// display's one pointer check that their own window is the one on top there before they click,
// and say which window covers it when it is not.
#pragma once

#include <chrono>
#include <string>

#include "platform/x11/PixelGeometry.h"
#include "platform/x11/WindowId.h"

namespace platform {
class X11Display;
}

namespace platform::x11test {

// The client window of the topmost top-level window under the point (what a click there would
// reach), kNoWindow when only the root window is there or there is no display.
WindowId topLevelWindowAt(X11Display& display, PixelPoint point);

// True when the window (a top-level client window, as Qt's winId() of a shown top-level widget
// names it) or one of its children is what a click at the point reaches.
bool windowIsOnTopAt(X11Display& display, WindowId window, PixelPoint point);

// Waits until windowIsOnTopAt holds, for at most `limit`. Empty when it holds; otherwise what
// is there instead ("the window 0x... titled "..." covers (x, y)"), for the test's failure.
std::string waitUntilOnTopAt(X11Display& display, WindowId window, PixelPoint point,
                             std::chrono::milliseconds limit);

}  // namespace platform::x11test
