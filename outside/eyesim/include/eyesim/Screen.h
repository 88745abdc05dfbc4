// The screen the simulated user looks at: the X screen in pixels at the exchange library's
// display size in millimetres, so that gaze in eyesim and cursor positions compare directly.
#pragma once

namespace eyesim {

struct Screen {
  int widthPix = 1280;
  int heightPix = 1024;
  double widthMm = 285.0;
  double heightMm = 215.0;

  double mmPerPixX() const { return widthMm / widthPix; }
  double mmPerPixY() const { return heightMm / heightPix; }
};

// The default screen: the size of the X screen named by $DISPLAY (1280 x 1024 when there is no
// reachable X server) at 285 x 215 mm. Opens and closes its own X connection; any thread.
Screen detectScreen();

}  // namespace eyesim
