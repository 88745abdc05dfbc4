// The camera bus in a build without the FlyCapture library's interface: no camera.
#include "CameraBus.h"

std::int32_t firstCameraSerialOnBus() { return 0; }
