// Which top-level window lies at a screen point, for the click engine that keeps a dwell to the
// window it rested on: asked on a connection of its own, opened at the first question on the
// thread that asks (the frame thread), so it never shares one with the user-interface thread.
//
// Threads: one thread asks; creating and destroying it may happen elsewhere while none asks.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>
#include <memory>

namespace platform {
class X11Display;
}

namespace vistrel {

class DesktopWindowAt {
 public:
  DesktopWindowAt();
  ~DesktopWindowAt();
  DesktopWindowAt(const DesktopWindowAt&) = delete;
  DesktopWindowAt& operator=(const DesktopWindowAt&) = delete;

  // The window (a managed window's frame, an override-redirect window) at the point, looking
  // through windows that take no input there; 0 for none and without an X server. One round
  // trip.
  std::uint64_t operator()(LPoint screen);

 private:
  std::unique_ptr<platform::X11Display> display_;
};

}  // namespace vistrel
