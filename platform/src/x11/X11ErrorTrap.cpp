// Routes X protocol errors to the innermost trap of the thread that caused them.
#include "X11ErrorTrap.h"

namespace platform {
namespace {

thread_local X11ErrorTrap* innermostTrap = nullptr;

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display), outer_(innermostTrap) {
  XSetErrorHandler(&X11ErrorTrap::handle);
  innermostTrap = this;
}

X11ErrorTrap::~X11ErrorTrap() { innermostTrap = outer_; }

int X11ErrorTrap::sync() {
  XSync(display_, False);
  return errorCode_;
}

int X11ErrorTrap::handle(Display* display, XErrorEvent* event) {
  // Xlib reports an error on the thread that reads the reply, which is the thread that made the
  // request because each display is used by one thread at a time.
  for (X11ErrorTrap* trap = innermostTrap; trap != nullptr; trap = trap->outer_) {
    if (trap->display_ == display) {
      if (trap->errorCode_ == 0) trap->errorCode_ = event->error_code;
      break;
    }
  }
  return 0;
}

}  // namespace platform
