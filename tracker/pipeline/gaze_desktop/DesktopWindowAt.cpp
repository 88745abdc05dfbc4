// The top-level window at a screen point (see DesktopWindowAt.h).
#include "DesktopWindowAt.h"

#include <platform/x11/WindowSearch.h>
#include <platform/x11/X11Display.h>

namespace vistrel {

DesktopWindowAt::DesktopWindowAt() = default;
DesktopWindowAt::~DesktopWindowAt() = default;

std::uint64_t DesktopWindowAt::operator()(LPoint screen) {
  if (!display_) display_ = std::make_unique<platform::X11Display>();
  return platform::rootChildAt(*display_, platform::PixelPoint{screen.x, screen.y});
}

}  // namespace vistrel
