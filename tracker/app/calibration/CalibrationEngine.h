// The calibration engine as the calibration screens and the Calibrate command use it: the
// exchange library's Calibrate_* functions behind a small interface, so that the screens' rules
// (target order, redos, dialogs, end codes) can be driven by a scripted engine in tests.
//
// Threads: user-interface thread only (the frame thread feeds the engine through the library).
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "CalibrationScoreText.h"

namespace vistrel {

class CalibrationEngine {
 public:
  virtual ~CalibrationEngine() = default;

  // Starts a calibration of the enabled eyes; false when the engine refused (nothing started).
  virtual bool Initialize(bool left, bool right, CalibrationStyle style,
                          std::uint32_t marginPix) = 0;
  // The same with the caller's target positions in screen pixels (the device library's).
  virtual bool InitializeWithTargets(bool left, bool right, const std::vector<LPoint>& targets) = 0;
  virtual void Uninitialize() = 0;
  // Target `index`'s screen position; false past the last target.
  virtual bool TargetPosition(std::uint32_t index, LPoint& position) = 0;
  // The engine's status; CalStatus_None when it cannot say.
  virtual CalibrationStatus Status() = 0;
  // Samples target `index` for `durationMs` from now.
  virtual void CalibrateTarget(std::uint32_t index, double durationMs) = 0;
  // The first target still to calibrate; false when every target is done.
  virtual bool NextUncalibratedTarget(std::uint32_t& index) = 0;
  // Each enabled eye's score in mm; false while targets remain or not initialised.
  virtual bool Score(double& leftMm, double& rightMm) = 0;
  // The worst target other than `index` (which holds the target to pass over on entry); false,
  // `index` untouched, when there is none to rank.
  virtual bool WorstTarget(std::uint32_t& index) = 0;
  // Makes the finished calibration the applied one.
  virtual void Finish() = 0;

  // Moves both applied calibrations by (-dx, -dy) pixels.
  virtual void UpdateBias(std::int32_t dxPix, std::int32_t dyPix) = 0;
  // Writes the applied calibration into `file` under `tag` (UserCalibrations names both). True
  // when the file now holds it; false when it could not be written (a full disk, say), and the
  // old file, if any, is left as it was.
  virtual bool WriteData(const std::filesystem::path& file, std::int32_t tag) = 0;
  // Makes the calibration `file` holds under `tag` the applied one; without one none is.
  virtual void ReadData(const std::filesystem::path& file, std::int32_t tag) = 0;
};

// The engine of the exchange library in this process.
class ExchangeCalibrationEngine final : public CalibrationEngine {
 public:
  bool Initialize(bool left, bool right, CalibrationStyle style, std::uint32_t marginPix) override;
  bool InitializeWithTargets(bool left, bool right, const std::vector<LPoint>& targets) override;
  void Uninitialize() override;
  bool TargetPosition(std::uint32_t index, LPoint& position) override;
  CalibrationStatus Status() override;
  void CalibrateTarget(std::uint32_t index, double durationMs) override;
  bool NextUncalibratedTarget(std::uint32_t& index) override;
  bool Score(double& leftMm, double& rightMm) override;
  bool WorstTarget(std::uint32_t& index) override;
  void Finish() override;
  void UpdateBias(std::int32_t dxPix, std::int32_t dyPix) override;
  // The library reports nothing back, but it writes every file beside it and renames it into
  // place: the file holds the calibration when it is a new file under the name afterwards.
  bool WriteData(const std::filesystem::path& file, std::int32_t tag) override;
  void ReadData(const std::filesystem::path& file, std::int32_t tag) override;
};

// The scores and validity of the calibration the exchange library applies now.
EyeScores ExchangeAppliedScores();

}  // namespace vistrel
