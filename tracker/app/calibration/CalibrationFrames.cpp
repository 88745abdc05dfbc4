// The calibration windows' frames (see CalibrationFrames.h).
#include "app/calibration/CalibrationFrames.h"

#include "app/WindowStack.h"

namespace vistrel {

// Frames without a ready image are dropped. Otherwise the cursor moves first, then click feedback
// is given, then the click runs. `frame` is a copy, so clearing its click flag does not reach the
// caller.
void PassFrameToMainDialog(FrameActions& actions, FrameState frame) {
  if (!frame.imageReady) return;
  if (frame.cursorMove) actions.MoveCursorToGaze(frame);
  // A click flag with no pending click is cleared before the feedback, so neither the feedback nor
  // the execution sees a click.
  if (frame.pendingClick == kFrameNoClick) frame.click = false;
  actions.GiveClickFeedback(frame);
  if (frame.click) actions.ExecutePendingClick(frame);
}

// A null stack, or a place already on a stack, leaves everything as it is. The window is therefore
// pushed at most once until Leave().
void WindowStackPlace::Enter(WindowStack* stack, QObject& window) {
  if (stack == nullptr || stack_ != nullptr) return;
  stack->PushWindow(&window);
  stack_ = stack;
}

// Leave() pops only after a successful Enter(), and resetting `stack_` lets the place enter again
// later.
void WindowStackPlace::Leave() {
  if (stack_ == nullptr) return;
  stack_->PopWindowStack();
  stack_ = nullptr;
}

}  // namespace vistrel
