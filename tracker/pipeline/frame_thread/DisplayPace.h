// Which frames' images a window that only shows the live image needs. A screen shows a picture
// at most at its refresh, so of the frames that arrive between two refreshes only the last is
// ever seen; copying and drawing the others is work nobody sees. A frame's image is wanted when
// the frame may still be the newest at the next refresh: when the next frame, expected one frame
// period later (the last period, with a margin for jitter), may come after that refresh. Frames
// no faster than the refresh are all wanted.
//
// The refreshes are taken as every refresh period on the clock given to Shows: X11 tells a
// program nothing of the screen's own refresh, so the picture on the screen may lag the newest
// frame by at most one frame period more than when every frame is drawn.
//
// Threads: one caller (the frame thread).
#pragma once

namespace vistrel {

class DisplayPace {
 public:
  // A screen's usual refresh: 60 a second.
  static constexpr double kRefreshPeriodMs = 1000.0 / 60.0;
  // The next frame may come this share of a frame period later than the last period says.
  static constexpr double kJitterShare = 0.125;

  explicit DisplayPace(double refreshPeriodMs = kRefreshPeriodMs)
      : refreshPeriodMs_(refreshPeriodMs) {}

  // A frame arrives at nowMs (a steady clock, milliseconds): true when its image is to be shown.
  // The first frame, a frame after a pause of a refresh period or more and a frame whose clock
  // went back are always shown.
  bool Shows(double nowMs);

 private:
  double refreshPeriodMs_;
  double lastFrameMs_ = 0.0;
  bool seenFrame_ = false;
};

}  // namespace vistrel
