// Binding the FlyCapture SDK by name.
#include "FlyCaptureLibrary.h"

namespace vistrel {

// Loads only once; later calls return the first result. Each listed SDK function is looked up by
// name. If any is missing, resetting the object clears every pointer, and tried_ is set again so
// that loading is not retried.
bool FlyCaptureLibrary::Load() {
  if (tried_) return loaded_;
  tried_ = true;
  library_ = platform::Library::load("PGRFlyCapture.dll");
  if (!library_.isLoaded()) return false;
  bool all = true;
#define VISTREL_FLYCAPTURE_LOOK_UP(name)                              \
  name = reinterpret_cast<decltype(&::name)>(library_.symbol(#name)); \
  all = all && name != nullptr;
  VISTREL_FLYCAPTURE_FUNCTIONS(VISTREL_FLYCAPTURE_LOOK_UP)
#undef VISTREL_FLYCAPTURE_LOOK_UP
  if (!all) {
    *this = FlyCaptureLibrary();
    tried_ = true;
    return false;
  }
  loaded_ = true;
  return true;
}

}  // namespace vistrel
