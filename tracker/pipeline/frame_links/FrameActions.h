// What the main window does with each frame besides drawing it: take up the cursor's decision
// that the frame thread made and moved the cursor by (CursorDecision), give blink feedback and
// carry out the pending click (in that order, only for a frame with an image). Windows opened
// over the main window call the same three operations on it. The per-frame update of the main
// dialog (FrameUpdate) provides them; until the program plugs it in, NoFrameActions moves
// nothing and clicks nothing.
//
// Threads: user-interface thread only, inside the frame handler.
#pragma once

#include "FrameReport.h"

namespace vistrel {

class FrameActions {
 public:
  virtual ~FrameActions() = default;
  // May clear the frame's cursor-move and click flags.
  virtual void MoveCursorToGaze(FrameState& frame) = 0;
  virtual void GiveClickFeedback(const FrameState& frame) = 0;
  virtual void ExecutePendingClick(const FrameState& frame) = 0;
};

// The three operations for one frame as the main window runs them: for a frame with an image,
// the cursor move when the frame allows it, the click feedback, and the pending click when there
// is one and the frame allows it. Only a pending click is carried out: the click step of a frame
// without one would still move the cursor to the gaze point and clear the tools, letting go of a
// drag in progress.
inline void RunFrameActions(FrameActions& actions, FrameState frame) {
  if (!frame.imageReady) return;
  if (frame.cursorMove) actions.MoveCursorToGaze(frame);
  if (frame.pendingClick == kFrameNoClick) frame.click = false;
  actions.GiveClickFeedback(frame);
  if (frame.click) actions.ExecutePendingClick(frame);
}

class NoFrameActions : public FrameActions {
 public:
  void MoveCursorToGaze(FrameState&) override {}
  void GiveClickFeedback(const FrameState&) override {}
  void ExecutePendingClick(const FrameState&) override {}
};

}  // namespace vistrel
