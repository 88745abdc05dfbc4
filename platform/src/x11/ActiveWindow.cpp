// The active window through EWMH, with the input focus as the fallback when no window manager
// runs; the close request through EWMH, with WM_DELETE_WINDOW as the fallback.
#include "platform/x11/ActiveWindow.h"

#include <X11/Xatom.h>

#include "X11Property.h"
#include "X11WindowTree.h"
#include "platform/x11/WindowType.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {
namespace {

WindowId focusedTopLevel(X11Display& display) {
  X11ErrorTrap trap(display.native());
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(display.native(), &focus, &revertTo);
  if (trap.errorCode() != 0 || focus == None || focus == PointerRoot) return kNoWindow;
  const Window topLevel = topLevelAncestorOf(display, focus);
  if (topLevel == None) return kNoWindow;
  return static_cast<WindowId>(clientWindowOf(display, topLevel));
}

}  // namespace

WindowId activeWindow(X11Display& display) {
  if (!display.isOpen()) return kNoWindow;
  if (windowManagerRunning(display)) {
    const auto active =
        readLongItem(display, display.rootWindow(), display.atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
    // A window manager may leave the property naming a window that has gone (openbox does when
    // the last window closes), and the X server gives a gone window's id to the next client that
    // connects: the window named counts only while the window manager manages it.
    if (!active || !hasWmState(display, static_cast<Window>(*active))) return kNoWindow;
    return static_cast<WindowId>(*active);
  }
  return focusedTopLevel(display);
}

X11Result activateWindow(X11Display& display, WindowId window) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  if (window == kNoWindow || !windowAttributes(display, window)) return X11Result::NoSuchWindow;
  const Atom activeAtom = display.atom("_NET_ACTIVE_WINDOW");
  if (windowManagerSupports(display, activeAtom)) {
    const bool sent =
        sendToWindowManager(display, window, activeAtom, {kSourceUser, CurrentTime, None});
    return sent ? X11Result::Ok : X11Result::NoSuchWindow;
  }
  X11ErrorTrap trap(display.native());
  XRaiseWindow(display.native(), window);
  XSetInputFocus(display.native(), window, RevertToParent, CurrentTime);
  const int error = trap.sync();
  if (error == BadWindow) return X11Result::NoSuchWindow;
  return error == 0 ? X11Result::Ok : X11Result::Failed;
}

X11Result requestWindowClose(X11Display& display, WindowId window) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  if (window == kNoWindow || !windowAttributes(display, window)) return X11Result::NoSuchWindow;
  if (window == display.rootWindow()) return X11Result::Refused;
  const auto type = windowTypeOf(display, window);
  if (type == WindowType::Desktop || type == WindowType::Dock) return X11Result::Refused;
  const Atom closeAtom = display.atom("_NET_CLOSE_WINDOW");
  if (windowManagerSupports(display, closeAtom)) {
    const bool sent = sendToWindowManager(display, window, closeAtom, {CurrentTime, kSourceUser});
    return sent ? X11Result::Ok : X11Result::NoSuchWindow;
  }
  return sendDeleteWindowMessage(display, window);
}

X11Result sendDeleteWindowMessage(X11Display& display, WindowId window) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  if (window == kNoWindow) return X11Result::NoSuchWindow;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = display.atom("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(display.atom("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  X11ErrorTrap trap(display.native());
  const Status sent = XSendEvent(display.native(), window, False, NoEventMask, &event);
  const int error = trap.sync();
  if (error == BadWindow) return X11Result::NoSuchWindow;
  return sent != 0 && error == 0 ? X11Result::Ok : X11Result::Failed;
}

}  // namespace platform
