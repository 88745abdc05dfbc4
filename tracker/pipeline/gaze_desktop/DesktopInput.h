// The X desktop as the mouse input's target: cursor moves and buttons through the platform
// layer's synthetic input (XTest), click messages as window messages to the client's window,
// real waits and the tracker's clock.
//
// Ownership: owns its own connection to the X server.
// Threads: create and use it on one thread (the user-interface thread).
#pragma once

#include <platform/x11/SyntheticInput.h>
#include <platform/x11/X11Display.h>

#include "MouseInput.h"

namespace vistrel {

class DesktopInput final : public MouseDesktop {
 public:
  DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // False without an X server or without XTest; every call then does nothing.
  bool available() const { return input_.isAvailable(); }

  void MoveCursor(LPoint point) override;
  void SetButton(Button button, bool down) override;
  bool PostMessage(std::uint32_t window, std::uint32_t message, std::uint32_t wParam,
                   std::uint32_t lParam) override;
  void WaitMs(int ms) override;
  double NowMs() override;

  // Where the cursor is; empty without a display.
  std::optional<LPoint> CursorPosition() const;

 private:
  platform::X11Display display_;
  platform::SyntheticInput input_;
};

}  // namespace vistrel
