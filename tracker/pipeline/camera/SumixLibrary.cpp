// Binding the Sumix SDK by name.
#include "SumixLibrary.h"

namespace vistrel {

// Loads only once: every later call returns the first attempt's result without trying the library
// again.
bool SumixLibrary::Load() {
  if (tried_) return loaded_;
  tried_ = true;
  library_ = platform::Library::load("SMX11MX.dll");
  if (!library_.isLoaded()) return false;
  bool all = true;
#define VISTREL_SUMIX_LOOK_UP(name)                                   \
  name = reinterpret_cast<decltype(&::name)>(library_.symbol(#name)); \
  all = all && name != nullptr;
  // Each function in the table is looked up by its own name, and one missing symbol fails the
  // whole load.
  VISTREL_SUMIX_FUNCTIONS(VISTREL_SUMIX_LOOK_UP)
#undef VISTREL_SUMIX_LOOK_UP
  if (!all) {
    *this = SumixLibrary();
    tried_ = true;
    return false;
  }
  loaded_ = true;
  return true;
}

}  // namespace vistrel
