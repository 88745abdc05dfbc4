// The frame thread's cursor on the X desktop: moves go through the platform layer's synthetic
// input (XTest) on a connection of its own, opened at the first move on the thread that moves, so
// the frame thread never shares a connection with the user-interface thread.
//
// Threads: one thread moves (the frame thread); creating and destroying it may happen elsewhere
// while no move runs.
#pragma once

#include <memory>

#include "FrameThreadLinks.h"

namespace vistrel {

class DesktopInput;

class DesktopCursor final : public FrameCursor {
 public:
  DesktopCursor();
  ~DesktopCursor() override;
  DesktopCursor(const DesktopCursor&) = delete;
  DesktopCursor& operator=(const DesktopCursor&) = delete;

  // One request sent, not waited for; nothing without an X server with XTest.
  void MoveCursor(LPoint screen) override;

 private:
  std::unique_ptr<DesktopInput> input_;
};

}  // namespace vistrel
