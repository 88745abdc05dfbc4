// The X server's connections that belong to one process, found through the X-Resource
// extension, and the closing of one of them. A program that watches another can so make sure
// that nothing the other left behind (a connection held open after it died, say) keeps its
// effects, such as a hidden cursor, on the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/x11/X11Result.h"

namespace platform {

class X11Display;

// An X client's resource-id base: names its connection to the server.
using ClientId = unsigned long;

// The connections the server holds for the process `pid` (the server learns a local client's
// process when it connects). Empty when there are none; nothing without a display or without
// X-Resource 1.2. Threads: the display's thread rule applies.
std::optional<std::vector<ClientId>> connectionsOfProcess(X11Display& display, std::int32_t pid);

// Has the server close the client's connection (XKillClient); everything that connection did
// that lasts only as long as it (a hidden cursor, grabs) ends with it. Results: Ok, NoDisplay,
// Failed (no such client).
X11Result closeConnection(X11Display& display, ClientId client);

}  // namespace platform
