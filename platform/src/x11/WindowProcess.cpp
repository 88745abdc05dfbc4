// The process behind a window and the executable behind a process.
#include "platform/x11/WindowProcess.h"

#include <X11/Xatom.h>
#include <limits.h>
#include <unistd.h>

#include <array>

#include "X11Property.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

// A missing or empty WM_CLIENT_MACHINE, or a failed gethostname, counts as local. Passing size
// minus 1 keeps the zeroed last byte, so the host name stays terminated even when truncated.
bool runsOnThisHost(X11Display& display, WindowId window) {
  const auto machine = readTextProperty(display, window, XA_WM_CLIENT_MACHINE);
  if (!machine || machine->empty()) return true;  // not announced: assume a local client
  std::array<char, HOST_NAME_MAX + 1> host{};
  if (gethostname(host.data(), host.size() - 1) != 0) return true;
  return *machine == host.data();
}

}  // namespace

// Rejects 0 and values above INT32_MAX so the cast fits. It also rejects windows whose client
// machine is another host, since that pid would name a process on another machine.
std::optional<std::int32_t> processIdOfWindow(X11Display& display, WindowId window) {
  if (!display.isOpen() || window == kNoWindow) return std::nullopt;
  const auto pid = readLongItem(display, window, display.atom("_NET_WM_PID"), XA_CARDINAL);
  if (!pid || *pid == 0 || *pid > 0x7FFFFFFFUL) return std::nullopt;
  if (!runsOnThisHost(display, window)) return std::nullopt;
  return static_cast<std::int32_t>(*pid);
}

// readlink does not terminate the string. A length equal to the buffer size may mean the path was
// cut short, so it is rejected.
std::optional<std::string> executableOfProcess(std::int32_t pid) {
  if (pid <= 0) return std::nullopt;
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  std::array<char, PATH_MAX> path{};
  const ssize_t length = readlink(link.c_str(), path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
  return std::string(path.data(), static_cast<std::size_t>(length));
}

}  // namespace platform
