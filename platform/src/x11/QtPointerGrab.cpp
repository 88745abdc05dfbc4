// The pointer held for a window on Qt's own connection (see QtPointerGrab.h).
#include "platform/x11/QtPointerGrab.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdlib>
#include <memory>

#include "QtConnection.h"

namespace platform {

bool qtHoldPointer(std::uint32_t window) {
  xcb_connection_t* connection = qtXcbConnection();
  if (connection == nullptr || window == 0) return false;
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
  return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void qtReleasePointer() {
  xcb_connection_t* connection = qtXcbConnection();
  if (connection == nullptr) return;
  xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  xcb_flush(connection);
}

}  // namespace platform
