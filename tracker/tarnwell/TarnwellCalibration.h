// Tarnwell's calibration through the exchange library's request box: every target the tracker
// gives is shown (the screen's ShowTarget blocks until the user's eye can be on it) and sampled;
// a target without eye data is tried again, up to kAttemptsPerTarget times; while a score is
// above kScoreThresholdMm the worst target is redone, up to kRedoLimit times. Then the
// calibration is applied, which makes the tracker use it and save it under the record id,
// unless it is still poor and a calibration is in force already: a user never loses a working
// calibration to a worse one without being told, so the one in force is kept and the outcome
// says so. A poor calibration is applied when the user has none at all (it is better than none).
//
// Threads: runs on its own thread; every call blocks for the tracker's answers.
#pragma once

#include <cstdint>
#include <string>

namespace tarnwell {

// The request box as Tarnwell uses it: ExchangeRequests calls the library's *Ex exports; tests
// script their own. Results are the library's CalibrationExResult codes.
class CalibrationRequests {
 public:
  virtual ~CalibrationRequests() = default;
  virtual std::int32_t Initialize(std::int32_t recordId) = 0;
  virtual std::int32_t NextTarget(std::int32_t& xPix, std::int32_t& yPix, std::int32_t& index) = 0;
  virtual std::int32_t WorstTarget(std::int32_t& xPix, std::int32_t& yPix, std::int32_t& index) = 0;
  virtual std::int32_t CalibrateTarget(std::int32_t index) = 0;
  virtual std::int32_t Score(double& leftMm, double& rightMm) = 0;
  virtual std::int32_t Apply() = 0;
  // True while the tracker has a calibration in force for either eye.
  virtual bool CalibrationInForce() = 0;
};

class ExchangeRequests final : public CalibrationRequests {
 public:
  std::int32_t Initialize(std::int32_t recordId) override;
  std::int32_t NextTarget(std::int32_t& xPix, std::int32_t& yPix, std::int32_t& index) override;
  std::int32_t WorstTarget(std::int32_t& xPix, std::int32_t& yPix, std::int32_t& index) override;
  std::int32_t CalibrateTarget(std::int32_t index) override;
  std::int32_t Score(double& leftMm, double& rightMm) override;
  std::int32_t Apply() override;
  bool CalibrationInForce() override;
};

// What the user sees of the calibration.
class TargetScreen {
 public:
  virtual ~TargetScreen() = default;
  // Shows the target at the screen point and returns once it is there to be looked at (or the
  // user asked to stop).
  virtual void ShowTarget(std::int32_t xPix, std::int32_t yPix) = 0;
  // The target is being sampled (true) or done (false).
  virtual void SetSampling(bool sampling) = 0;
  // True once the user asked to stop.
  virtual bool Cancelled() const = 0;
};

struct CalibrationOutcome {
  bool applied = false;
  // Still poor after the redos while a calibration was in force: that one stays (not applied).
  bool keptPrevious = false;
  double leftMm = 0.0;
  double rightMm = 0.0;
  std::string failure;  // what went wrong when neither applied nor kept for a poor score
};

inline constexpr int kAttemptsPerTarget = 3;
inline constexpr int kRedoLimit = 3;
inline constexpr double kScoreThresholdMm = 20.0;

CalibrationOutcome RunCalibration(std::int32_t recordId, CalibrationRequests& requests,
                                  TargetScreen& screen);

// What Tarnwell tells the user at the end, in its own words; empty when there is nothing to say
// (applied with a good score, or stopped by the user).
std::string OutcomeMessage(const CalibrationOutcome& outcome);

}  // namespace tarnwell
