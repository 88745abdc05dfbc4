// The camera layer (CVideoCap) as the main window drives it around a power suspend and at
// shutdown: the device kind of the camera in use, stop, initialise and connect.
#pragma once

#include "CameraControl.h"

namespace vistrel {

class CVideoCap;

class VideoCapCameraControl : public CameraControl {
 public:
  explicit VideoCapCameraControl(CVideoCap& camera) : camera_(camera) {}
  std::int32_t DeviceKind() override;
  bool Stop() override;
  bool Initialize() override;
  bool Connect() override;

 private:
  CVideoCap& camera_;
};

}  // namespace vistrel
