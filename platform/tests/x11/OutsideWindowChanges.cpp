// Another client's unmapping and moving of a window, on a connection of its own.
#include "OutsideWindowChanges.h"

#include <X11/Xlib.h>

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform::x11test {

bool unmapFromOutside(WindowId window) {
  X11Display display;
  if (!display.isOpen() || window == kNoWindow) return false;
  X11ErrorTrap trap(display.native());
  XUnmapWindow(display.native(), window);
  return trap.sync() == 0;
}

bool moveFromOutside(WindowId window, PixelPoint topLeft) {
  X11Display display;
  if (!display.isOpen() || window == kNoWindow) return false;
  X11ErrorTrap trap(display.native());
  XMoveWindow(display.native(), window, topLeft.xPix, topLeft.yPix);
  return trap.sync() == 0;
}

}  // namespace platform::x11test
