// The calibration engine: turns a user's eye vectors into screen positions. The tracker shows
// targets one after another; while a target runs, every frame's eye vectors of both eyes come
// in through sendImageData; when the target's time has passed its samples are reduced to one
// robust eye vector per eye; when every target has one, a polynomial per eye and screen axis is
// fitted (CLeastSquares), each eye is scored in millimetres on the screen, the worst targets can
// be redone, and finish() makes the fit the applied calibration that interpolate() uses on
// every frame.
//
// One engine exists in the process that constructed the shared block. It constructs the plain
// calibration object in the block's slot (CCalibration), records this process as its owner and
// keeps the containers in its own heap. ownedByThisProcess() tells whether the object in the
// slot is still the one this engine made (another process may have rebuilt the block since).
//
// Threads: every member takes the engine's one lock, so the frame thread (sendImageData,
// interpolate) and the user-interface thread (initialise, start, exclude, score, finish) may
// call at the same time. The clock and screen-size functions are called with the lock held and
// must not call back into the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CCalibration.h"
#include "CLeastSquares.h"
#include "CTargetPosition.h"
#include "EyeCalibration.h"
#include "SondrelAPI/CalibrationTypes.h"

// What the engine asks of its surroundings.
struct CalibrationEnvironment {
  std::function<double()> nowMs;          // the library's millisecond clock
  std::function<LPoint()> screenSizePix;  // the screen's current size in pixels (x: width)
  double displayWidthMm = 285.0;          // display size the object starts with
  double displayHeightMm = 215.0;
  std::function<void()> requestAnswered = {};  // wakes the client whose request was answered
};

class CalibrationEngine {
 public:
  // Constructs the calibration object in `object` as a fresh block holds it (everything zero,
  // display size from the environment; the request box keeps its duration, screen size and
  // command) and makes this process its owner with the next generation.
  CalibrationEngine(CCalibration& object, CalibrationEnvironment environment);
  CalibrationEngine(const CalibrationEngine&) = delete;
  CalibrationEngine& operator=(const CalibrationEngine&) = delete;

  // True while the object in the slot is the one this engine constructed in this process.
  bool ownedByThisProcess() const;
  CCalibration& object() { return object_; }

  // The target count a style or request asks for, snapped to a layout the engine has: below 4
  // gives 3, 4 and 5 give 5, 6 to 9 give 9, above 9 gives 16.
  static std::uint32_t snapTargetCount(std::uint32_t count);
  static std::uint32_t targetCountOfStyle(CalibrationStyle style);

  // Starts a calibration of the enabled eyes on a grid of `count` targets (snapped), `marginPix`
  // in from the screen's edges, scored with the given display size. Returns 1 (nothing
  // initialised) when neither eye is enabled, else 0 with status ready and every target to do.
  CalibrationErrorInternal initializeGrid(bool left, bool right, std::uint32_t count,
                                          std::uint32_t marginPix, double displayWidthMm,
                                          double displayHeightMm);
  // The same with the caller's `count` target positions and no exclusions allowed. Returns 3
  // (nothing initialised) when `targets` is null and count is not 0.
  CalibrationErrorInternal initializeTargets(bool left, bool right, std::uint32_t count,
                                             const LPoint* targets, double displayWidthMm,
                                             double displayHeightMm);
  // Ends any calibration (status none); the applied calibration and the working fits stay.
  void uninitialize();

  // Each returns 2 when no calibration is initialised; see the export of the same name in
  // SondrelAPI/Calibration.h for the rest of its contract.
  CalibrationErrorInternal getNumTargets(std::uint32_t& count);
  bool getNextTargetPosition(std::uint32_t index, std::int32_t& x, std::int32_t& y);
  CalibrationErrorInternal getTargetPosition(std::uint32_t index, std::int32_t& x, std::int32_t& y);
  bool getNextUncalibratedTargetIndex(std::uint32_t& index);
  CalibrationErrorInternal setTargetPrepped(std::uint32_t index);
  CalibrationErrorInternal calibrateTarget(std::uint32_t index, double durationMs);
  CalibrationErrorInternal excludeTarget(std::uint32_t index);
  CalibrationErrorInternal excludeAvailable(bool& available);
  CalibrationErrorInternal getStatus(CalibrationStatus& status);
  CalibrationErrorInternal getLastTargetError(CalibrationErrorInternal& error);
  CalibrationErrorInternal getScore(double& leftMm, double& rightMm);
  CalibrationErrorInternal getWorstTargetIndex(std::uint32_t& index);
  CalibrationErrorInternal finish(std::int32_t screenWidthPix, std::int32_t screenHeightPix);

  // Takes one frame's eye vectors: collects them while a target is prepped or running, closes
  // the running target when its time has passed, then serves the client request box. Returns
  // whether a calibration is in progress.
  bool sendImageData(const CalibrationImageData& data);

  // The screen position of an eye vector through that eye's applied calibration, scaled from
  // the screen size it was finished on to the screen's size now. (0, 0) when there is no usable
  // applied calibration (no screen size stored, or a fit that gives no number).
  LPoint interpolate(Eye eye, double x, double y);

  // The applied calibration of both eyes as a value (bias included), and the way back.
  CalibrationPair appliedCalibration();
  void applyCalibration(const CalibrationPair& pair);
  // Both applied calibrations become invalid: score 1000.0 mm, no exclusions, screen 1 x 1;
  // their fits stay. The applied calibration then has no origin.
  void invalidateAppliedCalibration();

  // Where the applied calibration was last loaded from or saved to, as a key the calibration
  // file code makes of file, tag and record id (AppliedCalibrationFile.h); empty before any load
  // or save and after invalidateAppliedCalibration. applyCalibration and finish leave it alone.
  std::string appliedOrigin();
  void setAppliedOrigin(std::string origin);

 private:
  void resetLocked();
  CalibrationErrorInternal initializeLocked(bool left, bool right, bool grid, std::uint32_t count,
                                            std::uint32_t marginPix, const LPoint* targets,
                                            double displayWidthMm, double displayHeightMm);
  // The engine's switches in the block, read as bytes (SharedSwitch.h).
  bool isInitialised() const;
  bool enabled(Eye eye) const;
  bool isExcluded(std::uint32_t index) const;
  bool isCalibrated(std::uint32_t index) const;
  std::vector<std::uint32_t> fittedTargets() const;
  std::vector<double> perTargetErrorsLocked(Eye eye);
  double scoreLocked(Eye eye);
  // Collects one frame's eye vectors and closes the running target when its time has passed;
  // returns whether a calibration is in progress.
  bool takeFrame(const CalibrationImageData& data);
  void closeTargetLocked();
  void storeEyeVectorLocked(Eye eye, EyeVector median);
  // Executes the request a client left in the request box, if any (see
  // CalibrationRequestServer.cpp). Called without the lock, on the frame thread; takes it for
  // each step.
  void serveRequestBox();
  CalibrationErrorInternal nextTargetOfRequest(std::int32_t& x, std::int32_t& y,
                                               std::int32_t& index);
  CalibrationErrorInternal worstTargetOfRequest(std::int32_t& x, std::int32_t& y,
                                                std::int32_t& index);
  // Carries out the claimed request; false when it waits in the box for a later frame.
  bool carryOutRequest(CalibrationRequestBox& box);

  CCalibration& object_;
  CalibrationEnvironment environment_;
  std::int32_t ownerPid_ = 0;
  std::uint32_t generation_ = 0;

  std::mutex lock_;
  CTargetPosition layout_;
  CLeastSquares workingFit_[2];
  CLeastSquares appliedFit_[2];
  std::vector<EyeVector> targetVectors_[2];  // one per target and eye
  std::vector<EyeVector> samples_[2];        // of the running target
  std::vector<std::uint32_t> excluded_;      // in the order of exclusion
  std::vector<std::uint32_t> toDo_;          // ascending
  std::vector<std::uint32_t> calibrated_;    // in the order of calibration
  std::string appliedOrigin_;
};
