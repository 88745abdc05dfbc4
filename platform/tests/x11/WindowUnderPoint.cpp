// The top-level window under a screen point, found as the server finds a click's window: the
// topmost viewable child of the root that holds the point.
#include "WindowUnderPoint.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <thread>

#include "X11WindowTree.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace platform::x11test {

WindowId topLevelWindowAt(X11Display& display, PixelPoint point) {
  // For a managed window, the root's child at the point is its frame. clientWindowOf maps that
  // frame back to the client window, which callers compare with their own ids.
  const Window child = platform::rootChildAt(display, point);
  if (child == kNoWindow) return kNoWindow;
  return static_cast<WindowId>(clientWindowOf(display, child));
}

bool windowIsOnTopAt(X11Display& display, WindowId window, PixelPoint point) {
  // This compares in the other direction: the window's top-level ancestor must be the root child
  // found at the point.
  const Window child = platform::rootChildAt(display, point);
  return child != kNoWindow && window != kNoWindow && topLevelAncestorOf(display, window) == child;
}

std::string waitUntilOnTopAt(X11Display& display, WindowId window, PixelPoint point,
                             std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The check is polled every 10 ms. Only once the deadline passes does the loop describe whatever
  // is there instead.
  while (!windowIsOnTopAt(display, window, point)) {
    if (std::chrono::steady_clock::now() >= end) {
      const WindowId there = topLevelWindowAt(display, point);
      char text[160];
      if (there == kNoWindow) {
        std::snprintf(text, sizeof text, "no window is at (%d, %d)", point.xPix, point.yPix);
        return text;
      }
      // The window id is printed in hex, and a window without a title shows as "".
      std::snprintf(text, sizeof text, "the window 0x%x titled \"", there);
      return text + windowTitle(display, there).value_or("") + "\" covers (" +
             std::to_string(point.xPix) + ", " + std::to_string(point.yPix) + ")";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

}  // namespace platform::x11test
