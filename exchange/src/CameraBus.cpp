// The camera bus as seen without the FlyCapture library: no camera.
#include "CameraBus.h"

std::int32_t firstCameraSerialOnBus() { return 0; }
