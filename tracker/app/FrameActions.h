// What the main window does with each frame besides drawing it: move the cursor to the gaze
// point, give blink feedback and carry out the pending click (in that order, only for a frame
// with an image). Windows opened over the main window call the same three operations on it. The
// per-frame update of the main dialog (FrameUpdate) provides them; until the program plugs it
// in, NoFrameActions moves nothing and clicks nothing.
//
// Threads: user-interface thread only, inside the frame handler.
#pragma once

#include "pipeline/gaze/FrameState.h"

namespace vistrel {

class FrameActions {
 public:
  virtual ~FrameActions() = default;
  // May clear the frame's cursor-move and click flags.
  virtual void MoveCursorToGaze(FrameState& frame) = 0;
  virtual void GiveClickFeedback(const FrameState& frame) = 0;
  virtual void ExecutePendingClick(const FrameState& frame) = 0;
};

class NoFrameActions : public FrameActions {
 public:
  void MoveCursorToGaze(FrameState&) override {}
  void GiveClickFeedback(const FrameState&) override {}
  void ExecutePendingClick(const FrameState&) override {}
};

}  // namespace vistrel
