// The X desktop as the mouse input's target (see DesktopInput.h).
#include "DesktopInput.h"

#include <platform/x11/WindowMessage.h>

#include <chrono>
#include <thread>

#include "Clock.h"

namespace vistrel {

// The member declaration order puts display_ before input_, so the display exists when the input
// is built on it; screen_ takes its default.
DesktopInput::DesktopInput() : input_(display_) {}

// The input and the screen-size watch both use the same display name, and the watch opens a
// connection of its own.
DesktopInput::DesktopInput(const std::string& displayName)
    : display_(displayName), input_(display_), screen_(displayName) {}

void DesktopInput::MoveCursor(LPoint point) {
  // Each move is sent with the size the watch currently holds.
  input_.sendCursorMove({point.x, point.y}, screen_.size());
}

void DesktopInput::SetButton(Button button, bool down) {
  const auto b =
      button == Button::Left ? platform::MouseButton::Left : platform::MouseButton::Right;
  if (down) {
    input_.pressButton(b);
  } else {
    input_.releaseButton(b);
  }
}

bool DesktopInput::PostMessage(std::uint32_t window, std::uint32_t message, std::uint32_t wParam,
                               std::uint32_t lParam) {
  // Only an Ok result from the platform call counts as posted.
  return platform::postWindowMessage(display_, window, {message, wParam, lParam}) ==
         platform::X11Result::Ok;
}

void DesktopInput::WaitMs(int ms) {
  // Zero or negative waits return at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double DesktopInput::NowMs() { return GetTimeMs(false); }

std::optional<LPoint> DesktopInput::CursorPosition() const {
  const auto p = input_.cursorPosition();
  // When no position can be read, the result is empty.
  if (!p) return std::nullopt;
  return LPoint{p->xPix, p->yPix};
}

}  // namespace vistrel
