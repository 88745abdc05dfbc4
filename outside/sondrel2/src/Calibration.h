// One calibration of the device library: a run of targets that collects each eye's vectors
// while the user looks at a target, the per-eye fit made from them at finalize, the bias added
// afterwards, and the scores. The device feeds a collecting calibration with every frame it
// measures (onFrame); callers on other threads start, poll, wait for and cancel collections.
// Thread-safe: every member locks the calibration's own mutex.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "CalibrationData.h"
#include "EyeMeasurement.h"
#include "EyeRest.h"

namespace sondrel2 {

class Calibration {
 public:
  Calibration() = default;
  // A calibration restored from a file: not bound to a device, finalized when it has a fit.
  explicit Calibration(CalibrationData loaded);
  // A copy of another calibration's state (not of a collection in progress).
  std::unique_ptr<Calibration> clone() const;

  // A new run with the kind's targets for the device; drops the run's data. The fit of an
  // earlier finalize stays (for apply, save and bias) until the next finalize. 5 for an unknown
  // kind.
  int initialize(int deviceId, int kind);
  int deviceId() const;
  bool isInitialized() const;
  std::vector<SondrelCalibrationTarget> targets() const;

  // Starts collecting for the target from nowMs for durationMs; a collection still running is
  // ended first. 12 before initialize, 4 for an unknown target, 7 for a duration outside 1 to
  // 60000 ms. The target's data come from where the eyes rest: once they have settled, the
  // frames count from the moment they last came to rest, and the collection ends when they have
  // rested there as long as the duration leaves after settling. Eyes that move on to another
  // place meanwhile (a user who comes late) make the collection longer, by kRestWaitMs at most;
  // eyes that were never seen end it at its planned end.
  static constexpr double kRestWaitMs = 3000;
  int beginCollection(int targetId, double nowMs, int durationMs);
  // One measured frame; returns false when no collection runs any more.
  bool onFrame(double timeMs, const EyeMeasurement& left, const EyeMeasurement& right);
  // Ends a running collection with what it has (the device stopped).
  void endCollection();
  // Waits until no collection runs or timeoutMs passed; true when none runs.
  bool waitUntilCollected(int timeoutMs);
  bool isCollecting() const;

  int status(int targetId, int* status) const;
  int score(int targetId, int eye, SondrelCalibrationScore* score) const;
  // Fits each eye; 12 before initialize, 15 when neither eye has enough targets with data.
  int finalize();
  // Ends a collection and drops the run's data.
  int cancel();
  // 12 when there is no fit, 5 for an unknown eye.
  int addBias(int eye, double dxPercent, double dyPercent);

  // The mapping to apply to a device; nullopt when there is no fit.
  std::optional<GazeMapping> mapping() const;
  // What a file keeps: the state of the last finalize; nullopt when there is none.
  std::optional<CalibrationData> fittedData() const;

 private:
  struct Collection {
    int targetIndex = -1;
    double settledMs = 0;
    double endMs = 0;
    double lastFrameMs = 0;
    EyeRest rest;
  };

  int targetIndexLocked(int targetId) const;
  void finishCollectionLocked();
  std::optional<GazeMapping> scoringMappingLocked(const CalibrationData& data) const;

  mutable std::mutex mutex_;
  std::condition_variable collected_;
  int deviceId_ = 0;
  CalibrationData run_;
  std::optional<CalibrationData> fitted_;
  bool runChangedSinceFinalize_ = false;
  std::optional<Collection> collection_;
};

}  // namespace sondrel2
