// What the calibration screen asks of the eye tracker, in one place: the device thread's
// calibration calls, its frame loop switches and its eye-data signal. Every call goes straight
// to the device thread; the methods are virtual so that a test can make one call answer as a
// failing or stuck device would while the rest still reach the simulated device.
//
// Threads: GUI thread. The device thread is not owned and outlives this object.
#pragma once

#include <optional>
#include <vector>

#include "sondrel2/SondrelTypes.h"

namespace ravix {

class Sondrel2Thread;

class ZuntCalDevice {
 public:
  // `thread` may be null: then there is no eye tracker, every query answers "nothing" (no
  // targets, not calibrated, a zero score) and every command does nothing.
  explicit ZuntCalDevice(Sondrel2Thread* thread);
  virtual ~ZuntCalDevice() = default;
  ZuntCalDevice(const ZuntCalDevice&) = delete;
  ZuntCalDevice& operator=(const ZuntCalDevice&) = delete;

  Sondrel2Thread* thread() const { return thread_; }

  virtual void initializeCalibration(int pointCount);
  virtual std::vector<SondrelCalibrationTarget> getCalibrationTargets();
  virtual void calibrateTarget(int targetId, int durationMs);
  // 0 done, 1 still collecting, 2 no left eye, 3 no right eye, 4 no eye.
  virtual int getTargetStatus(int targetId);
  // The targets that still lack data for the eye that misses fewer of them.
  virtual std::vector<SondrelCalibrationTarget> getCalibrationStatus(
      const std::vector<SondrelCalibrationTarget>& targets);
  virtual SondrelCalibrationScore getScore(int targetId, SondrelEyeType eye);
  // True when the run's calibration was fitted and is now the one the device uses.
  virtual bool finalizeCalibration();
  virtual void saveCalibrationFile();
  virtual void applyCalibration();
  virtual void cancelCalibration();
  virtual void addBias(double dxPercent, double dyPercent, bool firstEye);
  virtual void setCalibrationDistance(bool apply);
  virtual bool isCalibrated() const;
  // The calibration the device maps gaze with, or nothing when it has none.
  virtual std::optional<int> calibrationInForce() const;
  // Makes a calibration calibrationInForce() gave the one in force again; false when the device
  // refuses it (the one in force stays).
  virtual bool putInForce(int calibration);

  // The frame loop with the gaze and eye-data signals on (statistics off), and their end. The
  // screen is a viewer of the loop: the end stops the loop, and waits for it, only when no live
  // view still needs its frames.
  virtual void startEyeData();
  virtual void stopEyeData();

 private:
  Sondrel2Thread* thread_;
};

}  // namespace ravix
