// The Sumix camera SDK ("SMX11MX.dll", found as libSMX11MX.so beside the program) as the camera
// layer binds it at run time: one table of the Cx functions it calls. Without the library, or
// with any of them missing, the table stays empty and the camera search finds no Sumix camera.
#pragma once

#include <SMX11MX.h>

#include "platform/Library.h"

namespace vistrel {

// clang-format off
#define VISTREL_SUMIX_FUNCTIONS(X)                                                           \
  X(CxOpenDevice) X(CxCloseDevice) X(CxGetCameraInfo) X(CxSetFrequency) X(CxSetBitDepth)     \
  X(CxSetScreenParams) X(CxActivateScreenParams) X(CxSetExposureMs) X(CxSetAllGain)          \
  X(CxSetStreamMode) X(CxGetStreamMode) X(CxWriteSensorReg) X(CxWritePCA9536)               \
  X(CxGetFramePtr)
// clang-format on

class SumixLibrary {
 public:
#define VISTREL_SUMIX_FIELD(name) decltype(&::name) name = nullptr;
  VISTREL_SUMIX_FUNCTIONS(VISTREL_SUMIX_FIELD)
#undef VISTREL_SUMIX_FIELD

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
