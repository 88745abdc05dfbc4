// A round trip on Qt's own connection to the X server.
#include "platform/x11/QtServerRoundTrip.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QGuiApplication>
#include <cstdlib>

namespace platform {

bool qtServerRoundTrip() {
  const auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr) return false;
  xcb_connection_t* connection = x11->connection();
  if (connection == nullptr || xcb_connection_has_error(connection) != 0) return false;
  // The server answers requests in order: the answer to this one comes after it handled every
  // request Qt sent before (the paint's image included).
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (reply == nullptr) return false;
  std::free(reply);
  return true;
}

}  // namespace platform
