// The size at which the live view shows the device's frames: a quarter of the screen's width
// (even), the frame decimated by a single factor, never larger than the frame. Pure, any thread.
#pragma once

namespace ravix {

struct LiveViewScale {
  int width = 0;  // pixels of the live image
  int height = 0;
  float decimation = 8.0f;  // frame pixels per live-image pixel, at least 1
};

// For a frame of frameWidth x frameHeight shown on a screen screenWidth pixels wide. A frame or
// screen without size gives factor 1 and the frame's own size.
LiveViewScale liveViewScaleFor(int frameWidth, int frameHeight, int screenWidth);

// Milliseconds between two live images at a display refresh rate in frames a second (integer
// division, 33 at 30). A rate of 0 or less means the default of 30.
int imageIntervalMsFor(int refreshFps);

inline constexpr int kDefaultDisplayRefreshFps = 30;

}  // namespace ravix
