// The test-image device (device kind 1) behind the camera layer: no camera at all, but the
// picture of the row's size from the test image file, loaded into the own buffer on the first
// grab and processed in place every frame. Its frame window is a band of 40 mm of the field of
// view in steps of 2 pixels.
//
// Threads: as CVideoCap.
#pragma once

#include "CameraBackend.h"

namespace vistrel {

class TestImageCamera final : public CameraBackend {
 public:
  explicit TestImageCamera(CameraLayerState& state) : CameraBackend(state) {}

  bool Connect(int index) override;
  GrabOutcome Grab() override;

 private:
  bool loaded_ = false;
};

}  // namespace vistrel
