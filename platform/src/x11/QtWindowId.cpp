// The X11 id of a Qt top-level window.
#include "platform/x11/QtWindowId.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform {

std::uint32_t windowIdOf(const QWidget& widget) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  // On the xcb platform a native window's id is its X11 window id.
  return static_cast<std::uint32_t>(widget.window()->winId());
}

}  // namespace platform
