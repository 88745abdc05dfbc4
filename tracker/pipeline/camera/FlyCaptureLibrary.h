// The FlyCapture camera SDK ("PGRFlyCapture.dll", found as libPGRFlyCapture.so beside the
// program) as the camera layer binds it at run time: one table of the SDK functions it calls.
// Without the library, or with any of them missing, the table stays empty and the camera
// search simply finds no FlyCapture camera.
#pragma once

#include <PGRFlyCapture.h>

#include "platform/Library.h"

namespace vistrel {

// clang-format off
#define VISTREL_FLYCAPTURE_FUNCTIONS(X)                                                      \
  X(flycaptureBusCameraCount) X(flycaptureCreateContext) X(flycaptureDestroyContext)         \
  X(flycaptureInitialize) X(flycaptureGetCameraInfo) X(flycaptureGetMemoryChannel)           \
  X(flycaptureSaveToMemoryChannel) X(flycaptureRestoreFromMemoryChannel)                     \
  X(flycaptureGetCameraRegister) X(flycaptureSetCameraRegister)                              \
  X(flycaptureGetCameraPropertyEx) X(flycaptureSetCameraPropertyEx)                          \
  X(flycaptureSetCameraAbsProperty) X(flycaptureSetGrabTimeoutEx)                            \
  X(flycaptureQueryCustomImageEx) X(flycaptureStartCustomImage) X(flycaptureStop)            \
  X(flycaptureGrabImage2)
// clang-format on

class FlyCaptureLibrary {
 public:
#define VISTREL_FLYCAPTURE_FIELD(name) decltype(&::name) name = nullptr;
  VISTREL_FLYCAPTURE_FUNCTIONS(VISTREL_FLYCAPTURE_FIELD)
#undef VISTREL_FLYCAPTURE_FIELD

  // Loads the SDK once (later calls return the first answer); true when every function is
  // there. Not thread-safe: the camera layer calls it from start-up or a parked frame thread.
  bool Load();
  bool isLoaded() const { return loaded_; }

 private:
  platform::Library library_;
  bool tried_ = false;
  bool loaded_ = false;
};

}  // namespace vistrel
