// The process-wide options mutex.
#include "OptionsMutex.h"

namespace vistrel {

std::timed_mutex& OptionsMutex() {
  static std::timed_mutex mutex;
  return mutex;
}

}  // namespace vistrel
