// The pointer held for a window on Qt's own connection (see QtPointerGrab.h).
#include "platform/x11/QtPointerGrab.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdlib>
#include <memory>

#include "QtConnection.h"

namespace platform {

PointerHold qtHoldPointer(std::uint32_t window) {
  xcb_connection_t* connection = qtXcbConnection();
  if (connection == nullptr) return PointerHold::NoDisplay;
  if (window == 0) return PointerHold::WindowNotShownYet;
  constexpr std::uint16_t kEvents =
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
  xcb_generic_error_t* rawError = nullptr;
  const std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> reply(
      xcb_grab_pointer_reply(
          connection,
          xcb_grab_pointer(connection, 0, window, kEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                           XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
          &rawError),
      &std::free);
  std::free(rawError);
  if (!reply) return PointerHold::WindowNotShownYet;  // the window is gone
  switch (reply->status) {
    case XCB_GRAB_STATUS_SUCCESS:
      return PointerHold::Held;
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
    case XCB_GRAB_STATUS_FROZEN:
      return PointerHold::HeldByAnother;
    default:  // not viewable; an invalid time cannot happen with the current time
      return PointerHold::WindowNotShownYet;
  }
}

void qtReleasePointer() {
  xcb_connection_t* connection = qtXcbConnection();
  if (connection == nullptr) return;
  xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  // Waited for: a click that this program sends next on another connection must not reach the
  // server before the pointer is free.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace platform
