// The rules of the calibration target screen, apart from its window: which target is shown
// next, when a target is redone (after an error, while the score is poor, on the user's
// request), when the score dialog is asked, and the code the screen ends with. The screen
// (CalibrationUI) draws and runs the dialogs for it through CalibrationRunHost.
//
// Threads: user-interface thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>
#include <vector>

#include "CalibrationEngine.h"
#include "DeviceCalibration.h"

namespace vistrel {

// Who starts the screen; it decides redos and the score dialog.
enum class CalibrationStartMode : std::int32_t {
  kCalibrateButton = 0,  // automatic redos; the score dialog only while a score stays poor
  kSettingsPage = 1,     // no automatic redo; the score dialog always
  kRemoteMessage = 2,    // automatic redos; never a dialog
};

// End codes of the screen and its dialogs.
inline constexpr int kCalibrationCancelled = 2;  // Escape, or Cancel in the score dialog
inline constexpr int kCalibrationFinished = 4;   // finished: the caller saves it
inline constexpr int kCalibrationImprove = 6;    // score dialog: try to improve the score
inline constexpr int kCalibrationQuit = 11;      // error dialog: quit calibration
inline constexpr int kCalibrationTryAgain = 12;  // error dialog: try the target again

struct CalibrationSetup {
  CalibrationStyle style = CalStyle_NinePoint;
  CalibrationStartMode mode = CalibrationStartMode::kCalibrateButton;
  bool left = true;
  bool right = true;
  double targetDurationMs = 1000.0;
};

// What the screen does for the run.
class CalibrationRunHost {
 public:
  virtual ~CalibrationRunHost() = default;
  // Shows the target at `position` still to be looked at; the host calls BeginSampling() once
  // the user has had time to find it (the screen waits 600 ms and turns the target green).
  virtual void ShowTarget(LPoint position) = 0;
  // Whether the engine samples a target now, and where (read by the calibration-data recorder).
  // On from the moment the engine's clock for the target starts (BeginSampling), so no sample
  // is taken for a target that was never published; off once the engine left sampling.
  virtual void TargetOnScreen(bool onScreen, LPoint position) = 0;
  // Runs the target error dialog modally: kCalibrationTryAgain, or any other code to quit.
  virtual int RunErrorDialog() = 0;
  // Runs the score dialog modally: kCalibrationFinished, kCalibrationImprove, or another code
  // the screen ends with.
  virtual int RunScoreDialog() = 0;
  // The screen ends with `code`. Called once.
  virtual void End(int code) = 0;
};

class CalibrationRun {
 public:
  static constexpr double kScoreThresholdMm = 20.0;  // a score above this is poor
  static constexpr int kAutomaticRedoLimit = 3;
  static constexpr double kRetryDurationFactor = 1.5;

  // `device`: the device library's calibration, run beside the engine when given.
  CalibrationRun(CalibrationEngine& engine, CalibrationRunHost& host,
                 DeviceCalibration* device = nullptr)
      : engine_(engine), host_(host), device_(device) {}

  // Initialises the engine with the style and a margin of `marginPix` (or, with a device
  // calibration, with the device's targets on a screen of `screenSizePix`) and fetches the
  // targets. False (the screen is not shown) when the engine or the device refuses or there is
  // no target.
  bool SetUp(const CalibrationSetup& setup, std::uint32_t marginPix, LPoint screenSizePix = {});

  // One pass of the screen's 10 ms timer. Does nothing before Start(), after the end, while a
  // target is shown but not yet sampled, or while a dialog of an earlier pass is open.
  void TimerPass();
  // Starts the timer passes (the screen's first paint).
  void Start() { running_ = true; }
  // The shown target is now to be sampled: the engine's clock for it starts.
  void BeginSampling();
  // Escape on the screen: ends with kCalibrationCancelled.
  void Cancel();

  const std::vector<LPoint>& targets() const { return targets_; }
  std::uint32_t currentTarget() const { return current_; }
  int redoCount() const { return redoCount_; }
  bool ended() const { return ended_; }

 private:
  void StartTarget(std::uint32_t index, double durationMs);
  void AllTargetsDone();
  void Finish(int code);

  CalibrationEngine& engine_;
  CalibrationRunHost& host_;
  DeviceCalibration* device_;
  CalibrationSetup setup_;
  std::vector<LPoint> targets_;
  std::uint32_t current_ = 0;
  int redoCount_ = 0;
  bool running_ = false;
  bool inPass_ = false;
  bool ended_ = false;
  bool awaitingSampling_ = false;
  double pendingDurationMs_ = 0.0;
  bool targetOnScreen_ = false;
};

}  // namespace vistrel
