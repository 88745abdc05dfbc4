// Synthetic mouse and keyboard input, as if the user had moved the mouse, pressed a button,
// turned the wheel or typed: how the tracker moves the cursor and clicks for a gaze user, and
// how the front end performs its key strokes. Built on the XTest extension.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/x11/PixelGeometry.h"
#include "platform/x11/X11Result.h"

namespace platform {

class X11Display;

enum class MouseButton { Left, Middle, Right, X1, X2 };  // X1, X2: the side buttons
enum class WheelAxis { Vertical, Horizontal };

// One press or release of a batch (SyntheticInput::sendButtons).
struct ButtonStep {
  MouseButton button;
  bool press;
};

// Ownership: keeps a reference to the display, which must outlive it; owns nothing.
// Threads: the display's thread rule applies (one thread at a time).
// Every call but sendCursorMove returns after the server has processed the input, so another
// client sees its effect (cursor position, events) right after the call returns.
class SyntheticInput {
 public:
  explicit SyntheticInput(X11Display& display);

  // True when the display is connected (its connection has not broken) and has the XTest
  // extension.
  bool isAvailable() const;

  // Moves the cursor to the screen pixel. A point off the screen is clamped to its nearest
  // edge pixel (a coordinate beyond the protocol's 16 bits never wraps round).
  X11Result moveCursorTo(PixelPoint point);

  // Moves the cursor to the screen pixel of a screen of the given size (a ScreenSizeWatch's),
  // clamped as moveCursorTo does, as one request sent at once without waiting for the server
  // and without reading what it sent (two system calls): the per-frame cursor move of the gaze
  // user. Later requests on this display are processed
  // after it, but another client may still see the old position for a moment. Failed when the
  // size is empty; an error of the server for the move is ignored.
  X11Result sendCursorMove(PixelPoint point, std::optional<PixelSize> screen);

  // Returns once the server has taken every move sent with sendCursorMove (one round trip on
  // this display, made only when a move was sent since the last call): what another connection
  // sends afterwards reaches the server after those moves. It may be called on another thread
  // than the one that sends the moves, never while one is being sent (the caller's lock keeps
  // the two apart).
  void awaitCursorMoves();

  // Presses or releases a button at the current cursor position.
  X11Result pressButton(MouseButton button);
  X11Result releaseButton(MouseButton button);

  // Moves the cursor to `at` (when given; clamped as moveCursorTo does) and sends the presses
  // and releases, all in one batch: the server takes them in a row, so no other client's input
  // comes between the move and the clicks.
  X11Result sendButtons(std::optional<PixelPoint> at, std::span<const ButtonStep> steps);

  // Turns the wheel by notches (one notch is one press and release of the wheel button).
  // Positive: up (away from the user) or right; negative: down or left; 0 does nothing.
  X11Result turnWheel(WheelAxis axis, int notches);

  // Presses or releases the key of a Windows virtual-key code (see VirtualKeyMap.h).
  // UnknownKey when the code has no keysym or the current keyboard layout has no key for it.
  X11Result pressKey(std::uint32_t virtualKey);
  X11Result releaseKey(std::uint32_t virtualKey);

  // Where the cursor is, in screen pixels. Empty when there is no display.
  std::optional<PixelPoint> cursorPosition() const;

 private:
  X11Result sendButton(unsigned int xButton, bool press);
  X11Result sendKey(std::uint32_t virtualKey, bool press);
  X11Result readiness() const;
  std::optional<PixelPoint> onScreen(PixelPoint point) const;
  static std::optional<PixelPoint> clampTo(PixelPoint point, std::optional<PixelSize> screen);

  X11Display& display_;
  bool available_ = false;
  bool movesUnconfirmed_ = false;  // a move was sent since the server last confirmed them
};

}  // namespace platform
