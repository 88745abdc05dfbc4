// Dwell detection: the gaze resting inside a box for the dwell time. Pure logic over timed gaze
// points; the caller decides what a completed dwell does.
//
// The box is centred on where the dwell's samples are (their mean), not on its first sample: a
// gaze still on its way in (a smoothed gaze arriving over some samples) starts the dwell, and as
// it comes to rest the samples of the way in that fall outside the box drop out, earliest first,
// so the dwell counts from the first sample that lies with the rest, its point is where the gaze
// rests, and a first sample near the box's edge never lets the tracker's jitter break a dwell
// resting on its place. A sample outside the box breaks the dwell and begins the next.
#pragma once

#include <deque>

#include "Geometry.h"

namespace hakmar {

struct DwellConfig {
  double dwellTimeMs = 1500.0;
  double boxWidthPix = 45.0;  // centred on the mean of the dwell's samples
  double boxHeightPix = 61.0;
  bool movementLock = true;  // lock the cursor once lockPercent of the dwell has run
  double lockPercent = 30.0;
  // After a click the gaze has left the place only once it stayed out of a dwell box around the
  // click point this long: a single stray sample of a gaze that still rests there is no leaving.
  double leaveTimeMs = 150.0;
};

enum class DwellPhase {
  kNone,       // no dwell running (after a completed dwell, until the gaze has left its box)
  kStarted,    // a dwell began at this sample
  kProgress,   // the dwell goes on
  kCompleted,  // the dwell time has run: click
};

struct DwellStep {
  bool broken = false;  // a running dwell ended before this sample (the gaze left the box)
  DwellPhase phase = DwellPhase::kNone;
  double progressPercent = 0.0;
  PointF point;         // the dwell point: mean gaze of the dwell, or the locked point
  bool locked = false;  // the cursor stays at point
};

// One thread at a time.
class DwellDetector {
 public:
  DwellStep feed(double timeMs, PointF gaze, const DwellConfig& config);
  // Ends a running dwell without a click (gaze lost, eyes closed, clicks paused); true when one
  // was running. A completed dwell still needs the gaze to leave its box first.
  //
  // After a completed dwell the box is centred on the point it clicked (the mean gaze of the
  // dwell), not where the dwell began: a dwell that began on the way in (the first sample of a
  // smoothed gaze still moving) clicked where the gaze came to rest, and the gaze resting there
  // must not leave a box drawn around the way in and click again.
  bool breakOff();
  // Forgets everything, the completed dwell's box included.
  void reset();
  // Ends the dwell that ran until this sample (or completed with it) unused and begins a new one
  // at this sample: what the dwell rested on changed under it. The step is the new dwell's
  // start, marked broken.
  DwellStep startAgain(double timeMs, PointF gaze);

 private:
  struct TimedPoint {
    double timeMs;
    PointF point;
  };
  // What taking a sample into the running dwell did to it.
  struct Admitted {
    bool fitsWithEarlier;  // it lies in the box with the dwell's samples before it
    bool droppedEarly;     // the dwell's earliest samples fell outside the box and were dropped
  };

  DwellStep start(double timeMs, PointF gaze, bool broken);
  Admitted admit(double timeMs, PointF gaze, const DwellConfig& config);
  PointF mean() const;
  static bool inBoxAround(PointF centre, PointF gaze, const DwellConfig& config);

  // kLeaving: after a click, the gaze out of the spent box for less than the leave time; a dwell
  // is timed from there but not yet reported.
  enum class State { kIdle, kDwelling, kSpent, kLeaving };
  State state_ = State::kIdle;
  std::deque<TimedPoint> samples_;  // the running dwell's samples, oldest first
  double sumX_ = 0.0;               // of samples_
  double sumY_ = 0.0;
  bool locked_ = false;
  PointF lockPoint_;
  PointF clickPoint_;  // the last completed dwell's point
};

}  // namespace hakmar
