// What the hook library sent to the X server itself (cursor moves, button presses and releases,
// keys), remembered so that the input hooks can tell it from the person's own input when it comes
// back as raw events. Taken for the person's, the library's own cursor move would stall eye control
// for the mouse-movement stall time, and its own click would be reported as a mouse click.
//
// The rules hold however late the echoes are read, as they are on a busy machine, where the X
// server answers a pointer query a second late and the input thread reads its events late too:
// - A pointer position is the library's own while it is the last one the library moved the cursor
//   to. A position the library moved away from is its own for a reading whose query began before
//   the move away was answered (or within kEchoMs after it): a query sent later sees the newer
//   position or the person's.
// - A sent button or key answers one raw event (and, keys, one event of a grab). It waits for the
//   input thread to look at what the server sent meanwhile: it expires kEchoMs after the end of the
//   first drain of the input connection that began once the server had answered the sending, or
//   kUnreadEchoMs after the sending when no drain comes (the hooks are not running).
//
// Times are milliseconds of platform::nowMs(). Not thread-safe: the desktop's lock guards it.
#pragma once

#include <deque>
#include <optional>

#include "Geometry.h"

namespace hakmar {

class OwnInputEchoes {
 public:
  static constexpr double kEchoMs = 500.0;
  static constexpr double kUnreadEchoMs = 10'000.0;

  // The cursor was moved to `position`; the server answered the move at `answeredMs`.
  void moved(PointPix position, double answeredMs);
  // A button (X number) or a key (X keycode) was pressed or released; answered at `answeredMs`.
  void sentButton(int xButton, bool press, double answeredMs);
  void sentKey(unsigned keycode, bool press, double answeredMs);
  // The input thread drained its connection: it began at `beganMs` and ended at `endedMs`.
  void drained(double beganMs, double endedMs);

  // Whether the pointer standing at `position`, read by a query that began at `queriedMs`, may be
  // where the library put it.
  bool isOwnPosition(PointPix position, double queriedMs) const;
  // Whether a raw event (or, viaGrab, a grab's event) at `nowMs` is one the library sent; each
  // sending answers once for each.
  bool isOwnButton(int xButton, bool press, double nowMs);
  bool isOwnKey(unsigned keycode, bool press, bool viaGrab, double nowMs);

 private:
  enum class Kind { kPosition, kButton, kKey };
  struct Echo {
    Kind kind;
    int detail;   // x, button or keycode
    int detail2;  // y, or press (1) / release (0)
    double answeredMs;
    double untilMs;  // open (infinity) until a drain began after answeredMs
    bool rawSeen = false;
    bool grabSeen = false;
  };
  // When an echo was last good for anything: its end, or its answer while no drain has come.
  static double lastUse(const Echo& echo);
  void remember(Kind kind, int detail, int detail2, double answeredMs, double untilMs);
  bool take(Kind kind, int detail, int detail2, bool viaGrab, double nowMs);

  std::optional<PointPix> position_;  // the last position the library moved the cursor to
  std::deque<Echo> echoes_;
};

}  // namespace hakmar
