// Catches the X protocol errors of a stretch of the hook library's calls on one connection: a
// key another program has grabbed (BadAccess) becomes "in use", a window destroyed meanwhile
// becomes "no owner", instead of Xlib's default reaction (printing and ending the process).
#pragma once

#include <X11/Xlib.h>

namespace hakmar {

// Installs the library's process-wide error handler (again, should another library have replaced
// it) and routes the errors of its display on this thread to this trap until it is destroyed.
// Errors with no trap waiting for them are ignored. Traps nest. One thread only.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits until the server has processed every request sent so far; the first error code
  // caught (0 when none).
  int sync();

  // Installs the library's error handler, so that an error outside any trap never ends the
  // process.
  static void installHandler();

 private:
  static int handle(Display* display, XErrorEvent* event);

  Display* display_;
  XErrorTrap* outer_;
  int errorCode_ = 0;
};

}  // namespace hakmar
