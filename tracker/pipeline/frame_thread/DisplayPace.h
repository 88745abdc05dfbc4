// Which frames' images a window that only shows the live image needs. A person takes nothing more
// from a small live view of the camera (a few hundred pixels wide) than about 30 images a second,
// and a screen shows at most one picture a refresh; of the frames that arrive within one image
// period only the last would be seen, so copying and drawing the others is work nobody sees. A
// frame's image is wanted when the frame may still be the newest at the end of its image period:
// when the next frame, expected one frame period later (the last period, with a margin for
// jitter), may come after it. Frames no faster than the image period are all wanted.
//
// The periods are taken as every image period on the clock given to Shows: X11 tells a program
// nothing of the screen's own refresh, so the picture on the screen may lag the newest frame by
// at most one image period more than when every frame is drawn.
//
// Threads: one caller (the frame thread).
#pragma once

namespace vistrel {

class DisplayPace {
 public:
  // 30 images a second.
  static constexpr double kImagePeriodMs = 1000.0 / 30.0;
  // The next frame may come this share of a frame period later than the last period says.
  static constexpr double kJitterShare = 0.125;

  explicit DisplayPace(double imagePeriodMs = kImagePeriodMs) : imagePeriodMs_(imagePeriodMs) {}

  // A frame arrives at nowMs (a steady clock, milliseconds): true when its image is to be shown.
  // The first frame, a frame after a pause of an image period or more and a frame whose clock
  // went back are always shown.
  bool Shows(double nowMs);

 private:
  double imagePeriodMs_;
  double lastFrameMs_ = 0.0;
  bool seenFrame_ = false;
};

}  // namespace vistrel
