// The X screen's size kept in this process and brought up to date when the screen changes
// (RandR), so that code on a busy thread (the tracker's frame thread mapping gaze to the screen,
// the cursor move) learns the size without a round trip to the X server.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/x11/PixelGeometry.h"

namespace platform {

// Ownership: owns a connection of its own to the X server, on which nothing else is done, so
// the events that tell of a new screen size reach it and no one else; closes it on destruction.
// Not copyable, not movable.
// Threads: any thread. One thread at a time reads the connection; a call that comes meanwhile
// from another thread answers the size kept so far without waiting for that read.
// Display loss: once the connection broke (the server went away) every call answers at once,
// as unconnected, without calling into Xlib.
class ScreenSizeWatch {
 public:
  // Connects to the display named by $DISPLAY (an empty name) or to the named one, asks to be
  // told of screen changes, and asks the size once (the only wait on the server it makes).
  explicit ScreenSizeWatch(const std::string& displayName = std::string());
  ~ScreenSizeWatch();
  ScreenSizeWatch(const ScreenSizeWatch&) = delete;
  ScreenSizeWatch& operator=(const ScreenSizeWatch&) = delete;

  // True when connected.
  bool isOpen() const;

  // The screen's size as the server last told it: the events the server has sent so far are
  // read from the connection (no request, no wait) and the newest size among them is taken.
  // The connection is read at most every 100 ms, so most calls make no system call at all; a
  // change reaches this call at most 100 ms after the server's event has arrived. Empty when
  // unconnected or the connection broke.
  std::optional<PixelSize> size();

  // The number of requests sent to the server on this connection since it was opened; the
  // steady state of size() sends none.
  std::uint64_t requestsSent() const;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace platform
