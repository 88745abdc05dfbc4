// Asking the camera bus for a camera's serial number through the FlyCapture library, which is
// loaded by name when needed and may be missing.
#pragma once

#include <cstdint>

// The serial number of the first camera on the bus; 0 when the library is not there, the
// enumeration fails or no camera is connected. Thread-safe.
std::int32_t firstCameraSerialOnBus();
