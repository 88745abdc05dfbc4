// Top-level window enumeration and the search by title.
#include "platform/x11/WindowSearch.h"

#include <X11/Xatom.h>

#include "X11Property.h"
#include "X11WindowTree.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {

std::optional<std::string> windowTitle(X11Display& display, WindowId window) {
  if (!display.isOpen() || window == kNoWindow) return std::nullopt;
  if (auto title = readTextProperty(display, window, display.atom("_NET_WM_NAME"))) return title;
  return readTextProperty(display, window, XA_WM_NAME);
}

std::vector<WindowId> topLevelWindows(X11Display& display) {
  std::vector<WindowId> windows;
  if (!display.isOpen()) return windows;
  const auto children = childrenOf(display, display.rootWindow());
  if (!children) return windows;
  // XQueryTree lists the bottom of the stack first.
  for (auto child = children->rbegin(); child != children->rend(); ++child) {
    if (childrenOf(display, *child)) {
      windows.push_back(static_cast<WindowId>(clientWindowOf(display, *child)));
    }
  }
  return windows;
}

std::optional<WindowPlacement> windowPlacement(X11Display& display, WindowId window) {
  if (!display.isOpen() || window == kNoWindow) return std::nullopt;
  Display* native = display.native();
  X11ErrorTrap trap(native);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(native, window, &attributes) == 0 || trap.errorCode() != 0) {
    return std::nullopt;
  }
  int x = 0;
  int y = 0;
  Window child = None;
  if (!XTranslateCoordinates(native, window, display.rootWindow(), 0, 0, &x, &y, &child) ||
      trap.errorCode() != 0) {
    return std::nullopt;
  }
  return WindowPlacement{
      {x, y}, {attributes.width, attributes.height}, attributes.map_state == IsViewable};
}

WindowId rootChildAt(X11Display& display, PixelPoint point) {
  if (!display.isOpen()) return kNoWindow;
  Display* native = display.native();
  // A window may reach beyond the screen's edge (one sliding in); nothing lies there for a
  // pointer. (The screen's size as the connection last heard it.)
  const int screen = DefaultScreen(native);
  if (point.xPix < 0 || point.yPix < 0 || point.xPix >= DisplayWidth(native, screen) ||
      point.yPix >= DisplayHeight(native, screen)) {
    return kNoWindow;
  }
  X11ErrorTrap trap(native);
  const Window root = display.rootWindow();
  int x = 0;
  int y = 0;
  Window child = None;
  // The server finds the child as it finds the pointer's window: by the input shapes too.
  if (!XTranslateCoordinates(native, root, root, point.xPix, point.yPix, &x, &y, &child) ||
      trap.errorCode() != 0) {
    return kNoWindow;
  }
  return static_cast<WindowId>(child);
}

WindowId findTopLevelWindowByTitle(X11Display& display, std::string_view titleUtf8) {
  for (WindowId window : topLevelWindows(display)) {
    const auto title = windowTitle(display, window);
    if (title && *title == titleUtf8) return window;
  }
  return kNoWindow;
}

}  // namespace platform
