// The Sumix camera SDK ("SMX11MX.dll", found as libSMX11MX.so beside the program) as the camera
// layer binds it at run time: the table of the Cx functions it calls, loaded by
// CameraSdkLibrary.
#pragma once

#include <SMX11MX.h>

#include "CameraSdkLibrary.h"

namespace vistrel {

// clang-format off
#define VISTREL_SUMIX_FUNCTIONS(X)                                                           \
  X(CxOpenDevice) X(CxCloseDevice) X(CxGetCameraInfo) X(CxSetFrequency) X(CxSetBitDepth)     \
  X(CxSetScreenParams) X(CxActivateScreenParams) X(CxSetExposureMs) X(CxSetAllGain)          \
  X(CxSetStreamMode) X(CxGetStreamMode) X(CxWriteSensorReg) X(CxWritePCA9536)               \
  X(CxGetFramePtr)
// clang-format on

class SumixLibrary final : public CameraSdkLibrary {
 public:
  SumixLibrary() : CameraSdkLibrary("SMX11MX.dll") {}

#define VISTREL_SUMIX_FIELD(name) decltype(&::name) name = nullptr;
  VISTREL_SUMIX_FUNCTIONS(VISTREL_SUMIX_FIELD)
#undef VISTREL_SUMIX_FIELD

 private:
  void ResolveEntryPoints() override {
#define VISTREL_SUMIX_RESOLVE(name) Resolve(name, #name);
    VISTREL_SUMIX_FUNCTIONS(VISTREL_SUMIX_RESOLVE)
#undef VISTREL_SUMIX_RESOLVE
  }
  void ClearEntryPoints() override {
#define VISTREL_SUMIX_CLEAR(name) name = nullptr;
    VISTREL_SUMIX_FUNCTIONS(VISTREL_SUMIX_CLEAR)
#undef VISTREL_SUMIX_CLEAR
  }
};

}  // namespace vistrel
