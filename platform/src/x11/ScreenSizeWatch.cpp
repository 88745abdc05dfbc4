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
  std::mutex lock;
  X11Display display;
  std::optional<PixelSize> size;
  int randrEventBase = -1;  // -1: the server has no RandR
  std::chrono::steady_clock::time_point nextReadAt{};

  explicit Connection(const std::string& name) : display(name) {}

  // Reads the events already received, without a request and without waiting, and keeps the
  // size the newest of them gives: the root window's new geometry, or a RandR screen change
  // (whose size is the unrotated one).
  void takeEvents() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextReadAt) return;
    nextReadAt = now + kReadInterval;
    Display* d = display.native();
    const Window root = DefaultRootWindow(d);
    while (XEventsQueued(d, QueuedAfterReading) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == ConfigureNotify && event.xconfigure.window == root) {
        size = PixelSize{event.xconfigure.width, event.xconfigure.height};
      } else if (randrEventBase >= 0 && event.type == randrEventBase + RRScreenChangeNotify) {
        const auto& change = reinterpret_cast<const XRRScreenChangeNotifyEvent&>(event);
        const bool turned = (change.rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
        size = turned ? PixelSize{change.height, change.width}
                      : PixelSize{change.width, change.height};
      }
    }
  }
};

ScreenSizeWatch::ScreenSizeWatch(const std::string& displayName)
    : connection_(std::make_unique<Connection>(displayName)) {
  Display* d = connection_->display.native();
  if (d == nullptr) return;
  X11ErrorTrap trap(d);
  const Window root = DefaultRootWindow(d);
  // The root window's ConfigureNotify tells of a new size on a server without RandR too.
  XSelectInput(d, root, StructureNotifyMask);
  int eventBase = 0;
  int errorBase = 0;
  if (XRRQueryExtension(d, &eventBase, &errorBase)) {
    connection_->randrEventBase = eventBase;
    XRRSelectInput(d, root, RRScreenChangeNotifyMask);
  }
  // Asked after the selection: a change made from here on comes as an event.
  connection_->size = connection_->display.screenSize();
}

ScreenSizeWatch::~ScreenSizeWatch() = default;

bool ScreenSizeWatch::isOpen() const { return connection_->display.isOpen(); }

std::optional<PixelSize> ScreenSizeWatch::size() {
  std::lock_guard<std::mutex> guard(connection_->lock);
  if (!connection_->display.isOpen()) return std::nullopt;
  connection_->takeEvents();
  return connection_->size;
}

std::uint64_t ScreenSizeWatch::requestsSent() const {
  std::lock_guard<std::mutex> guard(connection_->lock);
  return connection_->display.requestsSent();
}

}  // namespace platform
