// The executable name of the foreground program.
#include "platform/x11/ForegroundProgram.h"

#include "platform/x11/ActiveWindow.h"
#include "platform/x11/WindowProcess.h"
#include "platform/x11/X11Display.h"

namespace platform {

std::string programFileName(const std::string& executablePath) {
  const auto slash = executablePath.find_last_of('/');
  return slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
}

std::string foregroundProgramName(X11Display& display) {
  if (!display.isOpen()) return {};
  const WindowId window = activeWindow(display);
  if (window == kNoWindow) return {};
  const auto pid = processIdOfWindow(display, window);
  if (!pid) return {};
  const auto executable = executableOfProcess(*pid);
  if (!executable) return {};
  return programFileName(*executable);
}

}  // namespace platform
