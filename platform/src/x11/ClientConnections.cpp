// A process's connections to the X server (X-Resource), and closing one.
#include "platform/x11/ClientConnections.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {

std::optional<std::vector<ClientId>> connectionsOfProcess(X11Display& display, std::int32_t pid) {
  if (!display.isOpen()) return std::nullopt;
  Display* native = display.native();
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // The version test lets in X-Resource 1.2 or later: 1.1 fails on the minor, 2.0 passes on the
  // major, and 0.x fails on the major.
  if (!XResQueryExtension(native, &eventBase, &errorBase) ||
      !XResQueryVersion(native, &major, &minor) || (major == 1 && minor < 2) || major < 1) {
    return std::nullopt;
  }
  X11ErrorTrap trap(native);
  // Client 0 with the PID mask asks the server for the PID of every client in one request.
  XResClientIdSpec every{0, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(native, 1, &every, &count, &values) != Success) return std::nullopt;
  std::vector<ClientId> found;
  // Each returned value is matched against `pid`, so the result may be an empty list when the
  // process holds no connection.
  for (long i = 0; i < count; ++i) {
    if (XResGetClientPid(&values[i]) != pid) continue;
    const auto& [clientId, length, value] = values[i];  // the id the server answered with
    found.push_back(clientId.client);
  }
  // The server's array is freed only after every matching id has been copied into `found`.
  XResClientIdsDestroy(count, values);
  return found;
}

X11Result closeConnection(X11Display& display, ClientId client) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  X11ErrorTrap trap(display.native());
  // The trap's sync turns a server error for this client id into Failed instead of an asynchronous
  // error.
  XKillClient(display.native(), client);
  return trap.sync() == 0 ? X11Result::Ok : X11Result::Failed;
}

}  // namespace platform
