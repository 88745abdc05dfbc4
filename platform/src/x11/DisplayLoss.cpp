// Xlib connections that outlive their server.
#include "platform/x11/DisplayLoss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

// Xlib's default I/O error handler (declared in Xlibint.h, whose macros break C++ headers).
extern "C" int _XDefaultIOError(Display* display);

namespace platform {
namespace {

std::atomic<bool> lost{false};

// Xlib's I/O error handler, one per process: Xlib's own default (and the handler a Qt program
// installs, which calls it) ends the process at once. This one says what broke and returns, so
// that the connection's exit handler decides.
int sayWhatBroke(Display* display) {
  std::fprintf(stderr, "The connection to X server %s broke\n", DisplayString(display));
  return 0;
}

// Called by Xlib after the I/O error handler; returning leaves the connection marked broken, so
// later calls on it fail at once instead of ending the process.
void keepRunning(Display*, void*) { lost.store(true); }

}  // namespace

void surviveDisplayLoss(_XDisplay* display) {
  if (display == nullptr) return;
  XSetIOErrorExitHandler(display, keepRunning, nullptr);
  // Xlib's default handler (also behind the one a Qt program installs as its application
  // starts) ends the process before the exit handler is asked: it gives way to this one. A
  // handler the program put in place of those (DisplayLossEnd's) stays.
  const XIOErrorHandler previous = XSetIOErrorHandler(sayWhatBroke);
  if (previous != nullptr && previous != _XDefaultIOError && previous != sayWhatBroke) {
    XSetIOErrorHandler(previous);
  }
}

bool displayLost() { return lost.load(); }

}  // namespace platform
