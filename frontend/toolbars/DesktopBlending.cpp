// Asking the desktop whether it blends windows (see DesktopBlending.h).
#include "DesktopBlending.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

#include "platform/x11/Compositing.h"

namespace ravix {
namespace {

// The watch of the running application's display. It lives as long as that application: a
// later application of the same process (the restart loop) may run on another display, and
// a connection kept open to a display that has gone would end the process.
std::unique_ptr<platform::CompositingWatch>& applicationsWatch() {
  static std::unique_ptr<platform::CompositingWatch> watch;
  return watch;
}

void forgetTheApplicationsWatch() { applicationsWatch().reset(); }

}  // namespace

bool desktopBlendsWindows() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  // A connection of its own, used on the GUI thread only.
  auto& watch = applicationsWatch();
  if (!watch) {
    watch = std::make_unique<platform::CompositingWatch>();
    qAddPostRoutine(forgetTheApplicationsWatch);
  }
  return watch->running().value_or(false);
}

}  // namespace ravix
