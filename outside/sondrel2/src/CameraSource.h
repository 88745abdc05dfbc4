// The scene a camera device films: the simulated user of eyesim, seen by the device's camera.
#pragma once

#include <memory>

#include "SceneSource.h"

namespace sondrel2 {

// The scene for the camera device at index (0-based); never null.
std::shared_ptr<SceneSource> makeCameraSource(int deviceIndex);

}  // namespace sondrel2
