// The FlyCapture camera SDK ("PGRFlyCapture.dll", found as libPGRFlyCapture.so beside the
// program) as the camera layer binds it at run time: the table of the SDK functions it calls,
// loaded by CameraSdkLibrary.
#pragma once

#include <PGRFlyCapture.h>

#include "CameraSdkLibrary.h"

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

class FlyCaptureLibrary final : public CameraSdkLibrary {
 public:
  FlyCaptureLibrary() : CameraSdkLibrary("PGRFlyCapture.dll") {}

#define VISTREL_FLYCAPTURE_FIELD(name) decltype(&::name) name = nullptr;
  VISTREL_FLYCAPTURE_FUNCTIONS(VISTREL_FLYCAPTURE_FIELD)
#undef VISTREL_FLYCAPTURE_FIELD

 private:
  void ResolveEntryPoints() override {
#define VISTREL_FLYCAPTURE_RESOLVE(name) Resolve(name, #name);
    VISTREL_FLYCAPTURE_FUNCTIONS(VISTREL_FLYCAPTURE_RESOLVE)
#undef VISTREL_FLYCAPTURE_RESOLVE
  }
  void ClearEntryPoints() override {
#define VISTREL_FLYCAPTURE_CLEAR(name) name = nullptr;
    VISTREL_FLYCAPTURE_FUNCTIONS(VISTREL_FLYCAPTURE_CLEAR)
#undef VISTREL_FLYCAPTURE_CLEAR
  }
};

}  // namespace vistrel
