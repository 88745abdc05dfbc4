// Sending a window manager's notice of a window's place in the manager's place.
#include "ManagerPlaceNotice.h"

#include <X11/Xlib.h>

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform::x11test {

// The window gets the notice as if it came from the manager; nothing is moved, and the server does
// not check the given place against where the window stands.
bool sendManagerPlaceNotice(WindowId window, const PixelRect& place) {
  X11Display display;
  if (!display.isOpen() || window == kNoWindow) return false;
  Display* native = display.native();
  X11ErrorTrap trap(native);
  XEvent notice{};
  notice.xconfigure.type = ConfigureNotify;
  notice.xconfigure.display = native;
  // Both fields name the window itself, the form a reparenting manager uses for its synthetic
  // notice to a top-level window.
  notice.xconfigure.event = window;
  notice.xconfigure.window = window;
  notice.xconfigure.x = place.topLeft.xPix;
  notice.xconfigure.y = place.topLeft.yPix;
  notice.xconfigure.width = place.size.widthPix;
  notice.xconfigure.height = place.size.heightPix;
  notice.xconfigure.border_width = 0;
  notice.xconfigure.above = None;
  notice.xconfigure.override_redirect = False;
  // Without propagation, the event reaches only the clients that selected structure events on the
  // window itself.
  if (!XSendEvent(native, window, False, StructureNotifyMask, &notice)) return false;
  return trap.sync() == 0;
}

}  // namespace platform::x11test
