// Plays a scenario: the simulated user's state (gaze point, head offset, lid closure, pupil
// radius) at any time. Pure: the same scenario, screen and time always give the same state.
#pragma once

#include <vector>

#include "eyesim/Scenario.h"
#include "eyesim/Screen.h"
#include "eyesim/UserState.h"

namespace eyesim {

// How a blink of the given length closes and reopens the lids: 0 open .. 1 closed at `tMs`
// after its start (0 outside the blink). The lids close in up to 80 ms, stay closed, and
// reopen in up to 150 ms.
double blinkClosure(double tMs, double durationMs);

// Duration of a saccade of the given amplitude in degrees of visual angle.
double saccadeDurationMs(double amplitudeDeg);

// Minimum-jerk profile: 0 at 0, 1 at 1, zero velocity and acceleration at both ends.
double minimumJerk(double t);

class ScenarioPlayer {
 public:
  // Resolves the scenario's screen coordinates against `screen`.
  ScenarioPlayer(const Scenario& scenario, const Screen& screen);

  // The state at `timeMs` from the scenario's start (times before 0 count as 0). Both eyes
  // blink together.
  UserState stateAt(double timeMs) const;

  Point2 gazeAt(double timeMs) const;
  double lidClosureAt(double timeMs) const;
  Vec3 headOffsetAt(double timeMs) const;
  double pupilRadiusAt(double timeMs) const;
  // The small fixation drift added to every gaze point, screen pixels.
  Point2 jitterAt(double timeMs) const;

  const Scenario& scenario() const { return scenario_; }
  const Screen& screen() const { return screen_; }

 private:
  struct Leg {
    double startMs;
    double durationMs;
    double moveMs;  // Saccade (fixate) or the whole leg (pursuit).
    Point2 from;
    Point2 to;
    bool pursuit;
  };

  double cycleTime(double timeMs) const;

  Scenario scenario_;
  Screen screen_;
  std::vector<Leg> legs_;
  std::vector<HeadMove> moves_;  // Sorted by start time.
  double phases_[4] = {};
  double jitterPix_ = 0.0;
};

}  // namespace eyesim
