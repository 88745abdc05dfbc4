// Routes X protocol errors to the innermost trap of the thread that caused them, and errors this
// copy has no trap for to the handler it replaced.
#include "platform/x11/X11ErrorTrap.h"

#include <atomic>

// Xlib's own handler, which prints the error and ends the process.
extern "C" int _XDefaultError(Display* display, XErrorEvent* event);

namespace platform {
namespace {

thread_local X11ErrorTrap* innermostTrap = nullptr;
// Set while this copy passes an error on, so that a chain of copies that replaced each other in
// turn ends once every copy has seen the error.
thread_local bool passingOn = false;
// The handler this copy's handler replaced last (never itself).
std::atomic<XErrorHandler> replacedHandler{nullptr};

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display), outer_(innermostTrap) {
  installHandler();
  innermostTrap = this;
}

X11ErrorTrap::~X11ErrorTrap() { innermostTrap = outer_; }

int X11ErrorTrap::sync() {
  XSync(display_, False);
  return errorCode_;
}

void X11ErrorTrap::installHandler() {
  const XErrorHandler previous = XSetErrorHandler(&X11ErrorTrap::handle);
  if (previous != &X11ErrorTrap::handle) replacedHandler = previous;
}

int X11ErrorTrap::handle(Display* display, XErrorEvent* event) {
  // Xlib reports an error on the thread that reads the reply, which is the thread that made the
  // request because each display is used by one thread at a time.
  for (X11ErrorTrap* trap = innermostTrap; trap != nullptr; trap = trap->outer_) {
    if (trap->display_ == display) {
      if (trap->errorCode_ == 0) trap->errorCode_ = event->error_code;
      return 0;
    }
  }
  const XErrorHandler next = replacedHandler.load();
  if (next == nullptr || next == &_XDefaultError || passingOn) return 0;
  passingOn = true;
  next(display, event);
  passingOn = false;
  return 0;
}

}  // namespace platform
