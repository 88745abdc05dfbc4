// The camera layer's backend for a row of no device (device kind 0): it never connects, and a
// grab from it ends the program (exit code 9), as grabbing from an unsupported device does.
//
// Threads: as CVideoCap.
#pragma once

#include "CameraBackend.h"
#include "FatalExit.h"

namespace vistrel {

class NoCamera final : public CameraBackend {
 public:
  explicit NoCamera(CameraLayerState& state) : CameraBackend(state) {}

  bool Connect(int /*index*/) override { return false; }
  [[noreturn]] GrabOutcome Grab() override {
    FatalError({9, "*** GetNewImage()  not supported ***", "ERROR", false});
  }
};

}  // namespace vistrel
