// Posting window messages to another process's window as X11 client messages.
#include "platform/x11/WindowMessage.h"

#include <X11/Xlib.h>

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Display.h"

namespace platform {

X11Result postWindowMessage(X11Display& display, WindowId window, const WindowMessage& message) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  if (window == kNoWindow) return X11Result::NoSuchWindow;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = display.atom(kWindowMessageAtomName);
  event.xclient.format = 32;
  // Xlib keeps format-32 data in C longs and sends their low 32 bits, so each unsigned word
  // arrives unchanged.
  event.xclient.data.l[0] = static_cast<long>(message.message);
  event.xclient.data.l[1] = static_cast<long>(message.wParam);
  event.xclient.data.l[2] = static_cast<long>(message.lParam);

  X11ErrorTrap trap(display.native());
  // An empty event mask delivers the event to the client that created the window.
  const Status sent = XSendEvent(display.native(), window, False, NoEventMask, &event);
  const int error = trap.sync();
  if (error == BadWindow) return X11Result::NoSuchWindow;
  if (sent == 0 || error != 0) return X11Result::Failed;
  return X11Result::Ok;
}

}  // namespace platform
