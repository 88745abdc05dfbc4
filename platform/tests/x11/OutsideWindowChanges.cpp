// Another client's doings to the program under test, each on a connection of its own.
#include "OutsideWindowChanges.h"

#include <X11/Xlib.h>

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform::x11test {
namespace {

// A shown window of the client's own that bypasses any window manager; None when it could not be
// made.
Window makeOwnWindow(X11Display& display, PixelPoint topLeft, PixelSize size) {
  Display* x = display.native();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(x, DefaultScreen(x));
  X11ErrorTrap trap(x);
  const Window window = XCreateWindow(
      x, display.rootWindow(), topLeft.xPix, topLeft.yPix, static_cast<unsigned>(size.widthPix),
      static_cast<unsigned>(size.heightPix), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(x, window);
  return trap.sync() == 0 ? window : None;
}

// Sends `request` about `window` on a connection of its own; true once the server has done it.
template <typename Request>
bool fromOutside(WindowId window, Request request) {
  X11Display display;
  if (!display.isOpen() || window == kNoWindow) return false;
  X11ErrorTrap trap(display.native());
  request(display.native());
  return trap.sync() == 0;
}

}  // namespace

bool unmapFromOutside(WindowId window) {
  return fromOutside(window, [window](Display* x) { XUnmapWindow(x, window); });
}

bool moveFromOutside(WindowId window, PixelPoint topLeft) {
  return fromOutside(window,
                     [&](Display* x) { XMoveWindow(x, window, topLeft.xPix, topLeft.yPix); });
}

bool destroyFromOutside(WindowId window) {
  return fromOutside(window, [window](Display* x) { XDestroyWindow(x, window); });
}

struct OutsideParentWindow::Client {
  X11Display display;
  Window own = None;
};

OutsideParentWindow::OutsideParentWindow(PixelPoint topLeft, PixelSize size)
    : client_(std::make_unique<Client>()) {
  if (client_->display.isOpen()) client_->own = makeOwnWindow(client_->display, topLeft, size);
}

OutsideParentWindow::~OutsideParentWindow() {
  if (client_->own == None) return;
  X11ErrorTrap trap(client_->display.native());
  XDestroyWindow(client_->display.native(), client_->own);
  trap.sync();
}

bool OutsideParentWindow::ready() const { return client_->own != None; }

WindowId OutsideParentWindow::window() const { return static_cast<WindowId>(client_->own); }

bool OutsideParentWindow::adopt(WindowId child, PixelPoint at) {
  if (client_->own == None || child == kNoWindow) return false;
  X11ErrorTrap trap(client_->display.native());
  XReparentWindow(client_->display.native(), child, client_->own, at.xPix, at.yPix);
  return trap.sync() == 0;
}

struct PointerHeldOutside::Client {
  X11Display display;
  Window own = None;
};

// Held as a program holds it for a menu or a drag: an active grab of the core pointer (the
// master pointer device), which every other grab of the pointer meets.
PointerHeldOutside::PointerHeldOutside() : client_(std::make_unique<Client>()) {
  if (!client_->display.isOpen()) return;
  client_->own = makeOwnWindow(client_->display, {0, 0}, {1, 1});
  if (client_->own == None) return;
  held_ = XGrabPointer(client_->display.native(), client_->own, False,
                       ButtonPressMask | ButtonReleaseMask, GrabModeAsync, GrabModeAsync, None,
                       None, CurrentTime) == GrabSuccess;
}

PointerHeldOutside::~PointerHeldOutside() {
  release();
  if (client_->own == None) return;
  X11ErrorTrap trap(client_->display.native());
  XDestroyWindow(client_->display.native(), client_->own);
  trap.sync();
}

bool PointerHeldOutside::release() {
  if (!held_) return true;
  held_ = false;
  X11ErrorTrap trap(client_->display.native());
  XUngrabPointer(client_->display.native(), CurrentTime);
  return trap.sync() == 0;
}

}  // namespace platform::x11test
