// The screen size kept from the server's screen-change events (see ScreenSizeWatch.h).
#include "platform/x11/ScreenSizeWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <mutex>

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {
namespace {

// How long a kept size is used before the connection is read again. Reading it costs a system
// call even when no event waits, and the size is asked several times for each camera frame.
constexpr std::chrono::milliseconds kReadInterval{100};

}  // namespace

struct ScreenSizeWatch::Connection {
  // Held by the one thread that reads the connection; another thread never waits for it.
  std::mutex reading;
  X11Display display;
  int randrEventBase = -1;  // -1: the server has no RandR
  std::chrono::steady_clock::time_point nextReadAt{};  // guarded by `reading`
  // Held only to copy the size in or out, never across a call into Xlib.
  mutable std::mutex keeping;
  std::optional<PixelSize> size;  // guarded by `keeping`

  explicit Connection(const std::string& name) : display(name) {}

  std::optional<PixelSize> kept() const {
    std::lock_guard<std::mutex> guard(keeping);
    return size;
  }
  void keep(PixelSize newSize) {
    std::lock_guard<std::mutex> guard(keeping);
    size = newSize;
  }

  // Reads the events already received, without a request and without waiting, and keeps the
  // size the newest of them gives: the root window's new geometry, or a RandR screen change
  // (whose size is the unrotated one). The caller holds `reading`. Stops at once when the
  // connection broke, before or while it reads: Xlib is not called on a broken connection.
  void takeEvents() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextReadAt) return;
    nextReadAt = now + kReadInterval;
    Display* d = display.native();
    const Window root = DefaultRootWindow(d);
    while (display.isOpen() && XEventsQueued(d, QueuedAfterReading) > 0 && display.isOpen()) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == ConfigureNotify && event.xconfigure.window == root) {
        keep(PixelSize{event.xconfigure.width, event.xconfigure.height});
      } else if (randrEventBase >= 0 && event.type == randrEventBase + RRScreenChangeNotify) {
        const auto& change = reinterpret_cast<const XRRScreenChangeNotifyEvent&>(event);
        const bool turned = (change.rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
        keep(turned ? PixelSize{change.height, change.width}
                    : PixelSize{change.width, change.height});
      }
    }
  }
};

ScreenSizeWatch::ScreenSizeWatch(const std::string& displayName)
    : connection_(std::make_unique<Connection>(displayName)) {
  if (!connection_->display.isOpen()) return;
  Display* d = connection_->display.native();
  X11ErrorTrap trap(d);
  const Window root = DefaultRootWindow(d);
  // The root window's ConfigureNotify tells of a new size on a server without RandR too.
  XSelectInput(d, root, StructureNotifyMask);
  int eventBase = 0;
  int errorBase = 0;
  if (connection_->display.isOpen() && XRRQueryExtension(d, &eventBase, &errorBase)) {
    connection_->randrEventBase = eventBase;
    XRRSelectInput(d, root, RRScreenChangeNotifyMask);
  }
  // Asked after the selection: a change made from here on comes as an event.
  if (const std::optional<PixelSize> size = connection_->display.screenSize()) {
    connection_->keep(*size);
  }
}

ScreenSizeWatch::~ScreenSizeWatch() = default;

bool ScreenSizeWatch::isOpen() const { return connection_->display.isOpen(); }

std::optional<PixelSize> ScreenSizeWatch::size() {
  if (!connection_->display.isOpen()) return std::nullopt;
  {
    // A thread that finds another reading takes the size kept so far rather than wait for it:
    // the frame thread never waits on the user interface's thread, nor either on a read that
    // Xlib does not finish.
    std::unique_lock<std::mutex> reading(connection_->reading, std::try_to_lock);
    if (reading.owns_lock()) connection_->takeEvents();
  }
  if (!connection_->display.isOpen()) return std::nullopt;
  return connection_->kept();
}

std::uint64_t ScreenSizeWatch::requestsSent() const {
  std::lock_guard<std::mutex> guard(connection_->reading);
  return connection_->display.requestsSent();
}

}  // namespace platform
