// The Mightex camera (device kind 5) behind the camera layer. There is no Mightex camera
// library: its row can be chosen by name only, it is never opened and grabs nothing, and every
// grab counts as good with the previous image used again.
//
// Threads: as CVideoCap.
#pragma once

#include "CameraBackend.h"

namespace vistrel {

class MightexCamera final : public CameraBackend {
 public:
  explicit MightexCamera(CameraLayerState& state) : CameraBackend(state) {}

  // Applies the frame window as any camera connection does.
  bool Connect(int index) override { return SetRate(index); }
  GrabOutcome Grab() override { return GrabOutcome::kGood; }
};

}  // namespace vistrel
