// Catches the X protocol errors of a stretch of Xlib calls on one connection, so that a window
// destroyed meanwhile, a key another program has grabbed or a refused request becomes a result
// instead of Xlib's default reaction (printing and ending the process). For platform code and
// the stand-in libraries in outside/, the only code that calls Xlib itself.
//
// Xlib has one error handler per process. Every shared object that links this code has a copy of
// its own (the hook library loaded into the front end, say), and each copy installs its handler
// when a trap begins. So that the copies never steal each other's errors, a handler that finds no
// trap of its own for an error passes it on to the handler it replaced, unless that is Xlib's
// default; the chain visits each copy once.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// Installs this code's error handler (again, should another library have replaced it) and routes
// the errors of its display on this thread to this trap until it is destroyed. Errors with no
// trap waiting for them in any copy are ignored. Traps nest. One thread only.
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

  // Installs the handler without a trap, so that an error outside any trap never ends the
  // process. Any thread.
  static void installHandler();

 private:
  static int handle(Display* display, XErrorEvent* event);

  Display* display_;
  X11ErrorTrap* outer_;
  int errorCode_ = 0;
};

}  // namespace platform
