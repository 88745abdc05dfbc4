// Qt's own connection to the X server, for the platform code that works on this program's Qt
// windows.
#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>

namespace platform {

// Null when the program does not run on X11 or the connection is broken. GUI thread only.
inline xcb_connection_t* qtXcbConnection() {
  const auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr) return nullptr;
  xcb_connection_t* connection = x11->connection();
  if (connection == nullptr || xcb_connection_has_error(connection) != 0) return nullptr;
  return connection;
}

}  // namespace platform
