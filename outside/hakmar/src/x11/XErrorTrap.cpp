// Routes X protocol errors to the innermost trap of the thread that caused them.
#include "XErrorTrap.h"

namespace hakmar {
namespace {

thread_local XErrorTrap* innermostTrap = nullptr;

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display), outer_(innermostTrap) {
  XSetErrorHandler(&XErrorTrap::handle);
  innermostTrap = this;
}

XErrorTrap::~XErrorTrap() { innermostTrap = outer_; }

int XErrorTrap::sync() {
  XSync(display_, False);
  return errorCode_;
}

int XErrorTrap::handle(Display* display, XErrorEvent* event) {
  // Xlib reports an error on the thread that reads the reply; each connection of the library is
  // used under its own lock, so that is the thread that made the request.
  for (XErrorTrap* trap = innermostTrap; trap != nullptr; trap = trap->outer_) {
    if (trap->display_ == display) {
      if (trap->errorCode_ == 0) trap->errorCode_ = event->error_code;
      break;
    }
  }
  return 0;
}

void XErrorTrap::installHandler() { XSetErrorHandler(&XErrorTrap::handle); }

}  // namespace hakmar
