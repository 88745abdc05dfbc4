// Publishing the live options block to the exchange library: the five option records go to the
// shared block under the options mutex (waited for 1000 ms), which also sets the shared
// options-changed flag, so the frame thread reads the published values back once. User-interface
// thread.
#pragma once

#include "LiveOptions.h"

namespace vistrel {

// Writes the five records of the block; false (nothing written) when the options mutex was
// not obtained in 1000 ms. The device library's settings are not pushed from here yet.
bool PublishOptions(const LiveOptions& block);

}  // namespace vistrel
