// Asking the desktop whether it blends windows (see DesktopBlending.h).
#include "DesktopBlending.h"

#include <QGuiApplication>

#include "platform/x11/Compositing.h"

namespace ravix {

bool desktopBlendsWindows() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  // One connection of its own for the program's life, used on the GUI thread only.
  static platform::CompositingWatch watch;
  return watch.running().value_or(false);
}

}  // namespace ravix
