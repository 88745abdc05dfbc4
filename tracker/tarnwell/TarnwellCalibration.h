// Tarnwell's calibration through the exchange library's request box: every target the tracker
// gives is shown (the caller's ShowTarget blocks until the user's eye can be on it) and sampled;
// a target without eye data is tried again, up to kAttemptsPerTarget times; while a score is
// above kScoreThresholdMm the worst target is redone, up to kRedoLimit times; then the
// calibration is applied, which makes the tracker use it and save it under the record id.
//
// Threads: runs on its own thread; every call blocks for the tracker's answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tarnwell {

struct CalibrationSteps {
  // Shows the target at the screen point and returns once it is there to be looked at.
  std::function<void(std::int32_t xPix, std::int32_t yPix)> showTarget;
  // The target is being sampled (true) or done (false).
  std::function<void(bool sampling)> sampling;
  // True when the user asked to stop.
  std::function<bool()> cancelled;
};

struct CalibrationOutcome {
  bool applied = false;
  double leftMm = 0.0;
  double rightMm = 0.0;
  std::string failure;  // what went wrong when not applied
};

inline constexpr int kAttemptsPerTarget = 3;
inline constexpr int kRedoLimit = 3;
inline constexpr double kScoreThresholdMm = 20.0;

CalibrationOutcome RunCalibration(std::int32_t recordId, const CalibrationSteps& steps);

}  // namespace tarnwell
