// Another client's doings to the program under test, each on a connection of its own.
#include "OutsideWindowChanges.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <vector>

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
  std::vector<int> grabbedDevices;
};

// Held as toolkits hold it for a menu or a drag: the core pointer, and each pointer device through
// XInput2, so that a program that asks for the pointer either way is refused.
PointerHeldOutside::PointerHeldOutside() : client_(std::make_unique<Client>()) {
  if (!client_->display.isOpen()) return;
  client_->own = makeOwnWindow(client_->display, {0, 0}, {1, 1});
  if (client_->own == None) return;
  Display* x = client_->display.native();
  held_ = XGrabPointer(x, client_->own, False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                       GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  int opcode = 0;
  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 0;
  if (!held_ || !XQueryExtension(x, "XInputExtension", &opcode, &event, &error) ||
      XIQueryVersion(x, &major, &minor) != Success) {
    return;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_ButtonPress);
  XISetMask(bits, XI_ButtonRelease);
  XIEventMask mask{XIAllDevices, static_cast<int>(sizeof(bits)), bits};
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(x, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    if (devices[i].use != XISlavePointer) continue;
    mask.deviceid = devices[i].deviceid;
    if (XIGrabDevice(x, devices[i].deviceid, client_->own, CurrentTime, None, XIGrabModeAsync,
                     XIGrabModeAsync, False, &mask) == GrabSuccess) {
      client_->grabbedDevices.push_back(devices[i].deviceid);
    } else {
      held_ = false;
    }
  }
  XIFreeDeviceInfo(devices);
}

PointerHeldOutside::~PointerHeldOutside() {
  release();
  if (client_->own == None) return;
  X11ErrorTrap trap(client_->display.native());
  XDestroyWindow(client_->display.native(), client_->own);
  trap.sync();
}

bool PointerHeldOutside::release() {
  if (!held_ && client_->grabbedDevices.empty()) return true;
  held_ = false;
  X11ErrorTrap trap(client_->display.native());
  for (int device : client_->grabbedDevices) {
    XIUngrabDevice(client_->display.native(), device, CurrentTime);
  }
  client_->grabbedDevices.clear();
  XUngrabPointer(client_->display.native(), CurrentTime);
  return trap.sync() == 0;
}

}  // namespace platform::x11test
