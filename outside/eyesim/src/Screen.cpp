// Finds the X screen's size for the simulated user's screen. The simulated hardware talks to
// the X server directly, like the outside libraries it stands in for.
#include "eyesim/Screen.h"

#include <X11/Xlib.h>

namespace eyesim {

Screen detectScreen() {
  Screen screen;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return screen;
  const int number = DefaultScreen(display);
  const int width = DisplayWidth(display, number);
  const int height = DisplayHeight(display, number);
  XCloseDisplay(display);
  if (width > 0 && height > 0) {
    screen.widthPix = width;
    screen.heightPix = height;
  }
  return screen;
}

}  // namespace eyesim
