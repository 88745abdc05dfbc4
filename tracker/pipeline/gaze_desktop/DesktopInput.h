// The X desktop as the mouse input's target: cursor moves and buttons through the platform
// layer's synthetic input (XTest), click messages as window messages to the client's window,
// real waits and the tracker's clock. A cursor move is one request sent without waiting for
// the server, on the screen size kept by a watch of the screen; buttons wait until the server
// has taken them.
//
// Ownership: owns its own connections to the X server (input, and the screen-size watch).
// Threads: create and use it on one thread (the user-interface thread, or the frame thread for
// its own cursor); AwaitCursorMoves is the exception.
#pragma once

#include <platform/x11/ScreenSizeWatch.h>
#include <platform/x11/SyntheticInput.h>
#include <platform/x11/X11Display.h>

#include <string>

#include "MouseInput.h"

namespace vistrel {

class DesktopInput final : public MouseDesktop {
 public:
  DesktopInput();
  // On the named display (":1"); an empty name is $DISPLAY's.
  explicit DesktopInput(const std::string& displayName);
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // False without an X server or without XTest; every call then does nothing.
  bool available() const { return input_.isAvailable(); }

  void MoveCursor(LPoint point) override;
  // Returns once the server has taken the moves made so far (a round trip when one was made since
  // the last call). May run on another thread than the moves, never at the same time as one.
  void AwaitCursorMoves() { input_.awaitCursorMoves(); }
  void SetButton(Button button, bool down) override;
  bool PostMessage(std::uint32_t window, std::uint32_t message, std::uint32_t wParam,
                   std::uint32_t lParam) override;
  void WaitMs(int ms) override;
  double NowMs() override;

  // Where the cursor is; empty without a display.
  std::optional<LPoint> CursorPosition() const;

  // The requests sent on the input connection so far (a cursor move costs one).
  unsigned long RequestsSent() const { return display_.requestsSent(); }

 private:
  platform::X11Display display_;
  platform::SyntheticInput input_;
  platform::ScreenSizeWatch screen_;
};

}  // namespace vistrel
