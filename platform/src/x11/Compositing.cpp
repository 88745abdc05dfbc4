// The compositing manager's selection (see Compositing.h).
#include "platform/x11/Compositing.h"

#include <X11/Xlib.h>

#include <string>

#include "platform/x11/X11Display.h"

namespace platform {

std::optional<bool> compositingManagerRunning(X11Display& display) {
  Display* native = display.native();
  if (!native) return std::nullopt;
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(native));
  return XGetSelectionOwner(native, display.atom(selection)) != None;
}

}  // namespace platform
