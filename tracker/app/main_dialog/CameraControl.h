// The camera as the main window drives it around a power suspend and at shutdown: its device
// kind, stop, initialise and connect. The program implements it over the camera layer; the
// main window calls it only while the frame thread is parked or stopped.
#pragma once

#include <cstdint>

namespace vistrel {

class CameraControl {
 public:
  virtual ~CameraControl() = default;
  // The device kind of the camera in use (0 none, 1 test image, 3, 5, 6, 7).
  virtual std::int32_t DeviceKind() = 0;
  virtual bool Stop() = 0;
  // Finds the attached camera again.
  virtual bool Initialize() = 0;
  // Connects the camera in use.
  virtual bool Connect() = 0;
};

}  // namespace vistrel
