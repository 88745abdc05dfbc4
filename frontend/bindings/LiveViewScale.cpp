// Live-view size and image interval.
#include "LiveViewScale.h"

#include <algorithm>

namespace ravix {

LiveViewScale liveViewScaleFor(int frameWidth, int frameHeight, int screenWidth) {
  LiveViewScale scale;
  // A quarter of the screen, rounded down to even: 1366 gives 341, then 340.
  int width = (screenWidth / 4) & ~1;
  if (frameWidth <= 0 || frameHeight <= 0 || width <= 0) {
    scale.decimation = 1.0f;
    scale.width = std::max(frameWidth, 0);
    scale.height = std::max(frameHeight, 0);
    return scale;
  }
  // Frame 640x480 on that screen: factor 640/340 ≈ 1.88, image 340x255. A 320-wide frame on a 1920
  // screen gives width 480 and factor 0.67, which is raised to 1, so the image stays 320x240.
  float factor = static_cast<float>(frameWidth) / static_cast<float>(width);
  if (factor < 1.0f) factor = 1.0f;
  scale.decimation = factor;
  scale.width = std::min(width, frameWidth);
  scale.height = std::min(static_cast<int>(static_cast<float>(frameHeight) / factor), frameHeight);
  return scale;
}

int imageIntervalMsFor(int refreshFps) {
  if (refreshFps <= 0) refreshFps = kDefaultDisplayRefreshFps;
  // Integer division, so 60 fps gives 16 ms.
  return 1000 / refreshFps;
}

}  // namespace ravix
