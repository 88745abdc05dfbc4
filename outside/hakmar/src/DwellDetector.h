// Dwell detection: the gaze resting inside a box for the dwell time. Pure logic over timed gaze
// points; the caller decides what a completed dwell does.
#pragma once

#include "Geometry.h"

namespace hakmar {

struct DwellConfig {
  double dwellTimeMs = 1500.0;
  double boxWidthPix = 45.0;  // the box is centred where the dwell began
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

 private:
  DwellStep start(double timeMs, PointF gaze, bool broken);
  bool inBox(PointF gaze, const DwellConfig& config) const;
  static bool inBoxAround(PointF centre, PointF gaze, const DwellConfig& config);

  // kLeaving: after a click, the gaze out of the spent box for less than the leave time; a dwell
  // is timed from there but not yet reported.
  enum class State { kIdle, kDwelling, kSpent, kLeaving };
  State state_ = State::kIdle;
  PointF anchor_;
  double startMs_ = 0.0;
  double sumX_ = 0.0;
  double sumY_ = 0.0;
  int count_ = 0;
  bool locked_ = false;
  PointF lockPoint_;
  PointF clickPoint_;  // the last completed dwell's point
};

}  // namespace hakmar
