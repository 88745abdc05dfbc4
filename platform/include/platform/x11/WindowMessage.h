// Window messages between processes: a message number and two parameter words posted to a
// window of another program (the remote-control and click messages of the tracker and its
// clients). On the wire it is an X11 ClientMessage of type "MORVANE_WINDOW_MESSAGE", format 32,
// whose first three data words are message, wParam and lParam; the rest are zero.
#pragma once

#include <cstdint>

#include "platform/x11/WindowId.h"
#include "platform/x11/X11Result.h"

namespace platform {

class X11Display;

// The name of the ClientMessage type that carries window messages.
inline constexpr char kWindowMessageAtomName[] = "MORVANE_WINDOW_MESSAGE";

// Message numbers of application messages start here, as WM_APP does.
inline constexpr std::uint32_t kAppMessageBase = 0x8000;

// One message. All three words are unsigned 32 bits and arrive exactly as sent.
struct WindowMessage {
  std::uint32_t message = 0;
  std::uint32_t wParam = 0;
  std::uint32_t lParam = 0;
  friend bool operator==(const WindowMessage&, const WindowMessage&) = default;
};

// Posts the message to the window and returns once the server has delivered it to the
// window's owner (the receiver handles it later, like PostMessage). Results: Ok;
// NoDisplay; NoSuchWindow when window is kNoWindow or names no window; Failed otherwise.
X11Result postWindowMessage(X11Display& display, WindowId window, const WindowMessage& message);

}  // namespace platform
