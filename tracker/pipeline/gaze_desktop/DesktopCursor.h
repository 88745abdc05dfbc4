// The frame thread's cursor on the X desktop: moves go through the platform layer's synthetic
// input (XTest) on a connection of its own, opened at the first move on the thread that moves, so
// the frame thread never shares a connection with the user-interface thread. A move is one
// request, not waited for; a click sequence of the window, on the window's own connection, first
// waits until the server has taken the frame thread's last move (AwaitMoves: one round trip on
// the moves' connection, made by the window's thread while the frame thread moves none), so that
// it is never overtaken by it.
//
// Threads: one thread moves (the frame thread); AwaitMoves runs on another thread while the
// cursor's lock keeps the moves away (CursorConditions). Creating and destroying it may happen
// elsewhere while no move runs.
#pragma once

#include <memory>
#include <string>

#include "FrameThreadLinks.h"

namespace vistrel {

class DesktopInput;

class DesktopCursor final : public FrameCursor {
 public:
  // On the named display (":1"); an empty name is $DISPLAY's.
  explicit DesktopCursor(std::string displayName = std::string());
  ~DesktopCursor() override;
  DesktopCursor(const DesktopCursor&) = delete;
  DesktopCursor& operator=(const DesktopCursor&) = delete;

  // One request sent, not waited for; nothing without an X server with XTest.
  void MoveCursor(LPoint screen) override;
  // Returns once the server has taken the last move (at once when none was made since).
  void AwaitMoves() override;

 private:
  std::string displayName_;
  std::unique_ptr<DesktopInput> input_;
};

}  // namespace vistrel
