// Catches the X protocol errors of a stretch of platform calls on one connection, so that a
// window destroyed meanwhile or a refused request becomes a result instead of Xlib's default
// reaction (printing and ending the process).
#pragma once

#include <X11/Xlib.h>

namespace platform {

// Installs this system's process-wide error handler (again, should another library have
// replaced it) and routes the errors of its display on this thread to this trap until it is
// destroyed. Errors with no trap waiting for them are ignored. Traps nest. One thread only.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // The first error code caught so far (0 when none). Requests that wait for a reply have had
  // their errors caught when they return; for the others call sync() first.
  int errorCode() const { return errorCode_; }

  // Waits until the server has processed every request sent so far; returns errorCode().
  int sync();

 private:
  static int handle(Display* display, XErrorEvent* event);

  Display* display_;
  X11ErrorTrap* outer_;
  int errorCode_ = 0;
};

}  // namespace platform
