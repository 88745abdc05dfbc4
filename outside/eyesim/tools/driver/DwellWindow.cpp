// The window the simulated user dwells on.
#include "DwellWindow.h"

#include <thread>

namespace eyesim::driver {

DwellWindow::DwellWindow(Display* display, double xFraction, double yFraction) : display_(display) {
  const int screen = DefaultScreen(display);
  // Takes off half the side so that the window's middle, not its corner, lands at the fraction.
  // For example, 0.75 of a 1920-pixel width gives 1440, so x is 1360.
  xPix_ = static_cast<int>(DisplayWidth(display, screen) * xFraction) - kSidePix / 2;
  yPix_ = static_cast<int>(DisplayHeight(display, screen) * yFraction) - kSidePix / 2;
  window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), xPix_, yPix_, kSidePix,
                                kSidePix, 0, 0, 0x1E5AC8);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  // Set before the window is mapped, so the window manager never gets to place or frame it.
  XChangeWindowAttributes(display, window_, CWOverrideRedirect, &attributes);
  XStoreName(display, window_, "eyesim dwell target");
  // Without this selection, waitForClick's XCheckWindowEvent would find no button events for the
  // window.
  XSelectInput(display, window_, ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  XMapRaised(display, window_);
  // Flushes so the window is requested from the server before the constructor returns.
  XFlush(display);
}

DwellWindow::~DwellWindow() {
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

std::optional<WindowClick> DwellWindow::waitForClick(std::chrono::steady_clock::time_point end) {
  std::optional<WindowClick> press;
  while (std::chrono::steady_clock::now() < end) {
    XEvent event;
    // Drains queued events without blocking. Only the first press is kept, and a release of any
    // other button is ignored.
    while (XCheckWindowEvent(display_, window_, ButtonPressMask | ButtonReleaseMask, &event)) {
      if (event.type == ButtonPress && !press) {
        press = WindowClick{event.xbutton.x_root, event.xbutton.y_root, event.xbutton.button};
      } else if (event.type == ButtonRelease && press && event.xbutton.button == press->button) {
        return press;
      }
    }
    // Polls every 20 ms, so a click is reported up to about 20 ms late. A press whose release has
    // not come by `end` yields nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

const char* buttonName(unsigned int button) {
  switch (button) {
    case 1:
      return "left";
    case 2:
      return "middle";
    case 3:
      return "right";
    default:
      return "other";
  }
}

}  // namespace eyesim::driver
