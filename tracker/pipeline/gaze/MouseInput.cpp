// Synthetic mouse input (see MouseInput.h).
#include "MouseInput.h"

#include <cmath>

namespace vistrel {

// Each coordinate is cut to its low 16 bits, so a negative value wraps. For example, x 300 and y
// 200 pack to 0x00C8012C, and x = -1 gives 0xFFFF in the low half.
std::uint32_t MouseInput::PackPoint(LPoint point) {
  return (static_cast<std::uint32_t>(point.y & 0xFFFF) << 16) |
         static_cast<std::uint32_t>(point.x & 0xFFFF);
}

// Blocks the calling thread for holdMs between the button's down and up events.
void MouseInput::Press(Button button, int holdMs) {
  desktop_.SetButton(button, true);
  desktop_.WaitMs(holdMs);
  desktop_.SetButton(button, false);
}

void MouseInput::SendLeftClick() { Press(Button::Left, kButtonDownMs); }

void MouseInput::SendDoubleClick() {
  Press(Button::Left, kButtonDownMs);
  desktop_.WaitMs(kBetweenClicksMs);
  Press(Button::Left, kButtonDownMs);
}

void MouseInput::IssueClick(ClickKind kind, const ClickRegistration& registration, LPoint gaze,
                            bool eyeControlOn) {
  // Each posted message is stamped with the clock's milliseconds, truncated to an integer and then
  // cut to 32 bits.
  auto post = [&](std::uint32_t message) {
    const double nowMs = desktop_.NowMs();
    const auto time = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::trunc(nowMs)));
    desktop_.PostMessage(registration.window, message, PackPoint(gaze), time);
  };
  switch (kind) {
    case kLeftDown:
      desktop_.SetButton(Button::Left, true);
      return;
    case kLeftUp:
      desktop_.SetButton(Button::Left, false);
      return;
    case kLeftClick:
      // A message is posted only when both the window and that message are nonzero. Otherwise the
      // click is made as input, and only while eye control is on; if not, nothing happens.
      if (registration.window != 0 && registration.singleClickMessage != 0) {
        post(registration.singleClickMessage);
      } else if (eyeControlOn) {
        SendLeftClick();
      }
      return;
    case kDoubleClick:
      if (registration.window != 0 && registration.doubleClickMessage != 0) {
        post(registration.doubleClickMessage);
      } else if (eyeControlOn) {
        SendDoubleClick();
      }
      return;
    // The right-button kinds, like the left down and up, ignore both the registration and
    // eyeControlOn.
    case kRightDown:
      desktop_.SetButton(Button::Right, true);
      return;
    case kRightUp:
      desktop_.SetButton(Button::Right, false);
      return;
    case kRightClick:
      Press(Button::Right, kButtonDownMs);
      return;
  }
}

void MouseInput::MoveCursorAbsolute(LPoint point, bool cursorMovementEnabled) {
  if (cursorMovementEnabled) desktop_.MoveCursor(point);
}

}  // namespace vistrel
