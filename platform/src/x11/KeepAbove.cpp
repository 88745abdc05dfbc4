// Keeping windows on top through the EWMH state _NET_WM_STATE_ABOVE.
#include "platform/x11/KeepAbove.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "X11Property.h"
#include "X11WindowTree.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {
namespace {

// Whether the window exists and, if so, whether it is mapped.
std::optional<bool> isMapped(X11Display& display, WindowId window) {
  const auto attributes = windowAttributes(display, window);
  if (!attributes) return std::nullopt;
  return attributes->map_state != IsUnmapped;
}

X11Result editStateProperty(X11Display& display, WindowId window, bool above) {
  const Atom stateAtom = display.atom("_NET_WM_STATE");
  const Atom aboveAtom = display.atom("_NET_WM_STATE_ABOVE");
  auto states =
      readLongProperty(display, window, stateAtom, XA_ATOM).value_or(std::vector<unsigned long>{});
  std::erase(states, aboveAtom);
  if (above) states.push_back(aboveAtom);
  if (!writeLongProperty(display, window, stateAtom, XA_ATOM, states)) {
    return X11Result::NoSuchWindow;
  }
  if (above) {
    X11ErrorTrap trap(display.native());
    XRaiseWindow(display.native(), window);
    trap.sync();
  }
  return X11Result::Ok;
}

}  // namespace

X11Result setKeptAbove(X11Display& display, WindowId window, bool above) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  if (window == kNoWindow) return X11Result::NoSuchWindow;
  const auto mapped = isMapped(display, window);
  if (!mapped) return X11Result::NoSuchWindow;
  const Atom stateAtom = display.atom("_NET_WM_STATE");
  if (*mapped && windowManagerSupports(display, stateAtom)) {
    const bool sent = sendToWindowManager(
        display, window, stateAtom,
        {above ? kStateAdd : kStateRemove, display.atom("_NET_WM_STATE_ABOVE"), 0, kSourceUser});
    return sent ? X11Result::Ok : X11Result::NoSuchWindow;
  }
  return editStateProperty(display, window, above);
}

std::optional<bool> isKeptAbove(X11Display& display, WindowId window) {
  if (!display.isOpen() || window == kNoWindow) return std::nullopt;
  if (!isMapped(display, window)) return std::nullopt;
  const auto states = readLongProperty(display, window, display.atom("_NET_WM_STATE"), XA_ATOM);
  if (!states) return false;
  return std::find(states->begin(), states->end(), display.atom("_NET_WM_STATE_ABOVE")) !=
         states->end();
}

}  // namespace platform
