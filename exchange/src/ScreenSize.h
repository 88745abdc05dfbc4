// The size of the screen in pixels as the display conversions see it: the X screen's current
// size, kept from the server's screen-change events on one display connection per process.
#pragma once

#include <cstdint>

struct ScreenPixels {
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;
};

// The screen's size now, without a round trip to the server; 0 x 0 when there is no display.
// Thread-safe.
ScreenPixels currentScreenPixels();
