// The largest icon of a window's _NET_WM_ICON list, read defensively: the property belongs to
// another program and may be cut short or lie about its sizes.
#include "platform/x11/WindowIcon.h"

#include <X11/Xatom.h>

#include "X11Property.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

constexpr unsigned long kMaxIconSidePix = 1024;

}  // namespace

std::optional<WindowIcon> windowIconOf(X11Display& display, WindowId window) {
  if (!display.isOpen() || window == kNoWindow) return std::nullopt;
  const auto items = readLongProperty(display, window, display.atom("_NET_WM_ICON"), XA_CARDINAL);
  if (!items) return std::nullopt;
  std::size_t bestStart = 0;
  unsigned long bestWidth = 0;
  unsigned long bestHeight = 0;
  std::size_t at = 0;
  while (items->size() - at >= 2) {
    const unsigned long width = (*items)[at];
    const unsigned long height = (*items)[at + 1];
    if (width == 0 || height == 0 || width > kMaxIconSidePix || height > kMaxIconSidePix) break;
    const std::size_t pixels = width * height;
    if (items->size() - at - 2 < pixels) break;
    if (pixels > bestWidth * bestHeight) {
      bestStart = at + 2;
      bestWidth = width;
      bestHeight = height;
    }
    at += 2 + pixels;
  }
  if (bestWidth == 0) return std::nullopt;
  WindowIcon icon;
  icon.size = {static_cast<int>(bestWidth), static_cast<int>(bestHeight)};
  icon.argb.reserve(bestWidth * bestHeight);
  for (std::size_t i = 0; i < bestWidth * bestHeight; ++i) {
    icon.argb.push_back(static_cast<std::uint32_t>((*items)[bestStart + i]));
  }
  return icon;
}

}  // namespace platform
