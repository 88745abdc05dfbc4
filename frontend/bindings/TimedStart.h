// Starting the device with a time limit: SondrelDevice_Start runs on a thread of its own and the
// caller waits at most the limit. A start that has not finished by then is abandoned, never
// terminated while it runs inside the library: its thread finishes on its own, keeping the
// library loaded until it does, and its late result is dropped.
#pragma once

#include <memory>

#include "platform/Library.h"
#include "sondrel2/Sondrel2.h"

namespace ravix {

// What the start answered, or nothing when it did not finish within the limit.
struct TimedStartResult {
  bool finished = false;
  int result = 10;  // the library's answer when finished
};

// Calls start(device) on its own thread and waits up to timeoutMs for it. `library` is kept
// loaded while the call runs. Any thread.
TimedStartResult startDeviceWithin(SondrelDevice_Start_t start, int device, int timeoutMs,
                                   std::shared_ptr<const platform::Library> library);

}  // namespace ravix
