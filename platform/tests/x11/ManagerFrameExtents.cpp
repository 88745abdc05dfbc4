// Writing _NET_FRAME_EXTENTS in a window manager's place.
#include "ManagerFrameExtents.h"

#include <X11/Xatom.h>

#include <cstdint>

#include "X11Property.h"
#include "platform/x11/X11Display.h"

namespace platform::x11test {

bool writeManagerFrameExtents(WindowId window, const ManagerFrameSides& sides) {
  X11Display display;
  if (!display.isOpen()) return false;
  const auto item = [](int side) {
    return static_cast<unsigned long>(static_cast<std::uint32_t>(side));
  };
  // The property's order: left, right, top, bottom.
  return writeLongProperty(
      display, window, display.atom("_NET_FRAME_EXTENTS"), XA_CARDINAL,
      {item(sides.leftPix), item(sides.rightPix), item(sides.topPix), item(sides.bottomPix)});
}

}  // namespace platform::x11test
