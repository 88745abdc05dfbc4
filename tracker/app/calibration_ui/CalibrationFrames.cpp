// The calibration windows' frames (see CalibrationFrames.h).
#include "CalibrationFrames.h"

#include "WindowStack.h"

namespace vistrel {

// Ignoring a null stack or a second entry means a window holds at most one entry, so a single
// Leave removes it.
void WindowStackPlace::Enter(WindowStack* stack, QObject& window, bool movesCursor) {
  if (stack == nullptr || stack_ != nullptr) return;
  stack->PushWindow(&window, nullptr, false, nullptr, movesCursor);
  stack_ = stack;
}

// Clearing stack_ makes a second Leave do nothing.
void WindowStackPlace::Leave() {
  if (stack_ == nullptr) return;
  stack_->PopWindowStack();
  stack_ = nullptr;
}

}  // namespace vistrel
