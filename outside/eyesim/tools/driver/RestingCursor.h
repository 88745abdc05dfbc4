// Where the cursor comes to rest after the simulated user looked at a point: the calibration
// driver's measure of a tracker's accuracy. The driver reads the X cursor and the count of frames
// the cameras filmed (eyesim's control channel) every few tens of milliseconds and hands each
// reading in. Time counts only while frames are filmed, that is while the last frame is at most
// `stallMs` old: a tracker that films nothing (a busy machine has stalled it) moves no cursor, so
// a cursor that stands still meanwhile has not come to rest, and its readings are passed over.
// The cursor rests once `settleMs` of filming have passed since the look and its last `window`
// readings taken while filming lie within `steadyPix` of one another; the answer is their
// component-wise median, so one late frame or one jitter does not decide it. A stall shorter
// than `stallMs` holds fewer than `window` readings when they come every 50 ms.
//
// Threads: one object is used by one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace eyesim::driver {

struct CursorReading {
  double timeMs = 0.0;  // any steady clock, the same for every reading
  int xPix = 0;
  int yPix = 0;
  std::uint32_t framesFilmed = 0;  // the control channel's count when the cursor was read
};

class RestingCursor {
 public:
  struct Rule {
    double settleMs = 1500.0;
    std::size_t window = 6;
    int steadyPix = 4;
    double stallMs = 200.0;
  };

  // `look`: the moment of the look, with the frame count then (its position does not matter).
  explicit RestingCursor(const CursorReading& look);
  RestingCursor(const CursorReading& look, Rule rule);

  // Takes the next reading (later than the previous one); true once the cursor rests.
  bool add(const CursorReading& reading);

  // Filming time since the look, in milliseconds.
  double filmedMs() const { return filmedMs_; }
  // Where the cursor rests: the median of the last readings taken while filming, or the last
  // reading when none was (a caller that gives up at its deadline takes this).
  CursorReading rest() const;

 private:
  Rule rule_;
  CursorReading last_;
  double lastFrameSeenMs_ = 0.0;  // when the frame count was last seen to change
  double filmedMs_ = 0.0;
  std::deque<CursorReading> steady_;  // the last readings since the settling, while filming
};

}  // namespace eyesim::driver
