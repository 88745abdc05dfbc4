// The options mutex: held whenever the live options block is copied to or from the exchange
// library. The frame thread waits for it 1 ms, the user interface 1000 ms.
#pragma once

#include <mutex>

namespace vistrel {

// The process's one options mutex; exists before start-up begins.
std::timed_mutex& OptionsMutex();

}  // namespace vistrel
