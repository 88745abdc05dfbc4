// Minimise, maximise and restore through ICCCM and EWMH requests to the window manager, the
// window's state read from its properties, and the show-the-desktop mode.
#include "platform/x11/WindowCommands.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "X11Property.h"
#include "X11WindowTree.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {
namespace {

// ICCCM WM_STATE value of an iconified window.
constexpr unsigned long kIconicState = 3;

// Linear membership test, used on the atom lists read from window properties.
bool contains(const std::vector<unsigned long>& items, unsigned long item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// True only when both PMinSize and PMaxSize are set and min equals max on both axes. A missing
// property or an X error counts as not fixed, so the window is treated as resizable.
bool fixedSizeByHints(X11Display& display, WindowId window) {
  XSizeHints hints{};
  long supplied = 0;
  X11ErrorTrap trap(display.native());
  if (XGetWMNormalHints(display.native(), window, &hints, &supplied) == 0 ||
      trap.errorCode() != 0) {
    return false;
  }
  return (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0 &&
         hints.min_width == hints.max_width && hints.min_height == hints.max_height;
}

// Puts both MAXIMIZED_VERT and MAXIMIZED_HORZ into one _NET_WM_STATE request, so the window
// manager changes both axes together. It returns Failed without sending when the window manager
// does not list _NET_WM_STATE as supported. A failed send is reported as NoSuchWindow.
X11Result sendMaximisedState(X11Display& display, WindowId window, bool maximised) {
  const Atom stateAtom = display.atom("_NET_WM_STATE");
  if (!windowManagerSupports(display, stateAtom)) return X11Result::Failed;
  const bool sent = sendToWindowManager(
      display, window, stateAtom,
      {maximised ? kStateAdd : kStateRemove, display.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
       display.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), kSourceUser});
  return sent ? X11Result::Ok : X11Result::NoSuchWindow;
}

// Leaves the work to activateWindow when the window manager supports _NET_ACTIVE_WINDOW. Otherwise
// it maps and raises the window itself.
X11Result unminimise(X11Display& display, WindowId window) {
  if (windowManagerSupports(display, display.atom("_NET_ACTIVE_WINDOW"))) {
    return activateWindow(display, window);
  }
  X11ErrorTrap trap(display.native());
  XMapRaised(display.native(), window);
  // Syncing makes a BadWindow from XMapRaised show up here, not on some later request.
  const int error = trap.sync();
  if (error == BadWindow) return X11Result::NoSuchWindow;
  return error == 0 ? X11Result::Ok : X11Result::Failed;
}

}  // namespace

// Gives nullopt when the display is closed or the window cannot be read. A missing _NET_WM_STATE
// is read as an empty list, so the window counts as neither minimised nor maximised.
std::optional<WindowState> windowStateOf(X11Display& display, WindowId window) {
  if (!display.isOpen() || window == kNoWindow) return std::nullopt;
  if (!windowAttributes(display, window)) return std::nullopt;
  WindowState state;
  const auto states = readLongProperty(display, window, display.atom("_NET_WM_STATE"), XA_ATOM)
                          .value_or(std::vector<unsigned long>{});
  const Atom wmState = display.atom("WM_STATE");
  // The ICCCM WM_STATE property has WM_STATE itself as its type, so the atom is passed twice.
  const auto iccState = readLongItem(display, window, wmState, wmState);
  state.minimised = contains(states, display.atom("_NET_WM_STATE_HIDDEN")) ||
                    (iccState && *iccState == kIconicState);
  // A window maximised along only one axis counts as not maximised.
  state.maximised = contains(states, display.atom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
                    contains(states, display.atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
  const auto allowed =
      readLongProperty(display, window, display.atom("_NET_WM_ALLOWED_ACTIONS"), XA_ATOM);
  if (allowed) {
    // An allowed-actions list that is present but lacks either maximise action makes the window
    // non-resizable. The size hints are consulted only when the property is missing.
    state.resizable = contains(*allowed, display.atom("_NET_WM_ACTION_MAXIMIZE_VERT")) &&
                      contains(*allowed, display.atom("_NET_WM_ACTION_MAXIMIZE_HORZ"));
  } else {
    state.resizable = !fixedSizeByHints(display, window);
  }
  return state;
}

// Uses XIconifyWindow, which asks the window manager, only while one runs. Without one, the window
// is unmapped instead. A zero status or any trapped error gives Failed, and BadWindow gives
// NoSuchWindow.
X11Result minimiseWindow(X11Display& display, WindowId window) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  if (window == kNoWindow || !windowAttributes(display, window)) return X11Result::NoSuchWindow;
  X11ErrorTrap trap(display.native());
  Status asked = 0;
  if (windowManagerRunning(display)) {
    asked = XIconifyWindow(display.native(), window, DefaultScreen(display.native()));
  } else {
    asked = XUnmapWindow(display.native(), window);
  }
  const int error = trap.sync();
  if (error == BadWindow) return X11Result::NoSuchWindow;
  return asked != 0 && error == 0 ? X11Result::Ok : X11Result::Failed;
}

X11Result maximiseWindow(X11Display& display, WindowId window) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  if (window == kNoWindow || !windowAttributes(display, window)) return X11Result::NoSuchWindow;
  return sendMaximisedState(display, window, true);
}

X11Result restoreWindow(X11Display& display, WindowId window) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  // windowStateOf also checks that the window exists. A window that is both minimised and
  // maximised is first shown and then unmaximised, and a failed unminimise stops before the second
  // step.
  const auto state = windowStateOf(display, window);
  if (!state) return X11Result::NoSuchWindow;
  if (state->minimised) {
    const X11Result shown = unminimise(display, window);
    if (shown != X11Result::Ok) return shown;
  }
  if (state->maximised) return sendMaximisedState(display, window, false);
  return X11Result::Ok;
}

// Reads the root's current _NET_SHOWING_DESKTOP value, counting a missing value as 0 (off), and
// asks for the opposite. For example, 0 sends 1.
X11Result toggleShowingDesktop(X11Display& display) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  const Atom showing = display.atom("_NET_SHOWING_DESKTOP");
  if (!windowManagerSupports(display, showing)) return X11Result::Failed;
  const bool on =
      readLongItem(display, display.rootWindow(), showing, XA_CARDINAL).value_or(0) != 0;
  const bool sent = sendToWindowManager(display, display.rootWindow(), showing, {on ? 0UL : 1UL});
  return sent ? X11Result::Ok : X11Result::Failed;
}

// Zero width and height make XClearArea cover the rest of the window from (0,0). Passing True
// generates Expose events so the owning client repaints.
X11Result redrawWindow(X11Display& display, WindowId window) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  if (window == kNoWindow) return X11Result::NoSuchWindow;
  X11ErrorTrap trap(display.native());
  XClearArea(display.native(), window, 0, 0, 0, 0, True);
  const int error = trap.sync();
  if (error == BadWindow) return X11Result::NoSuchWindow;
  return error == 0 ? X11Result::Ok : X11Result::Failed;
}

}  // namespace platform
