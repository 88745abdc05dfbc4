// The calibration target screen's rules: target order, redos, dialogs and end codes.
#include "CalibrationRun.h"

namespace vistrel {

bool CalibrationRun::SetUp(const CalibrationSetup& setup, std::uint32_t marginPix,
                           LPoint screenSizePix) {
  setup_ = setup;
  targets_.clear();
  current_ = 0;
  redoCount_ = 0;
  if (device_ != nullptr) {
    std::vector<LPoint> deviceTargets;
    if (!device_->SetUp(setup.style, screenSizePix.x, screenSizePix.y, deviceTargets)) return false;
    if (!engine_.InitializeWithTargets(setup.left, setup.right, deviceTargets)) return false;
  } else if (!engine_.Initialize(setup.left, setup.right, setup.style, marginPix)) {
    return false;
  }
  LPoint position{};
  for (std::uint32_t index = 0; engine_.TargetPosition(index, position); ++index) {
    targets_.push_back(position);
  }
  return !targets_.empty();
}

void CalibrationRun::StartTarget(std::uint32_t index, double durationMs) {
  current_ = index;
  awaitingSampling_ = true;
  pendingDurationMs_ = durationMs;
  host_.ShowTarget(index < targets_.size() ? targets_[index] : LPoint{});
}

void CalibrationRun::BeginSampling() {
  if (!awaitingSampling_ || ended_) return;
  awaitingSampling_ = false;
  // The target is published before the engine's clock starts: every frame the engine samples
  // for it already knows where the user looks, however late the next timer pass comes.
  targetOnScreen_ = true;
  host_.TargetOnScreen(true, current_ < targets_.size() ? targets_[current_] : LPoint{});
  if (device_ != nullptr) device_->CalibrateTarget(current_, pendingDurationMs_);
  engine_.CalibrateTarget(current_, pendingDurationMs_);
}

void CalibrationRun::Cancel() { Finish(kCalibrationCancelled); }

void CalibrationRun::Finish(int code) {
  if (ended_) return;
  ended_ = true;
  running_ = false;
  if (code == kCalibrationFinished) {
    if (device_ != nullptr) device_->Finish(current_);
    engine_.Finish();
  }
  if (targetOnScreen_) host_.TargetOnScreen(false, {});
  targetOnScreen_ = false;
  host_.End(code);
}

void CalibrationRun::TimerPass() {
  if (!running_ || inPass_ || ended_ || awaitingSampling_) return;
  inPass_ = true;
  const CalibrationStatus status = engine_.Status();
  if (status == CalStatus_Calibrating) {
    targetOnScreen_ = true;
    host_.TargetOnScreen(true, current_ < targets_.size() ? targets_[current_] : LPoint{});
  } else if (targetOnScreen_) {
    targetOnScreen_ = false;
    host_.TargetOnScreen(false, {});
  }

  if (status == CalStatus_TargetFailed) {
    running_ = false;
    // Any way of closing the error dialog other than Try Again (its Quit button, Enter,
    // Escape) quits, so the screen never stays up without its timer.
    if (host_.RunErrorDialog() == kCalibrationTryAgain) {
      StartTarget(current_, setup_.targetDurationMs * kRetryDurationFactor);
      running_ = true;
    } else {
      Finish(kCalibrationQuit);
    }
  } else if (status == CalStatus_Ready) {
    std::uint32_t next = 0;
    if (engine_.NextUncalibratedTarget(next)) {
      StartTarget(next, setup_.targetDurationMs);
    } else {
      AllTargetsDone();
    }
  }
  inPass_ = false;
}

void CalibrationRun::AllTargetsDone() {
  double leftMm = 0.0;
  double rightMm = 0.0;
  engine_.Score(leftMm, rightMm);
  const bool poor = leftMm > kScoreThresholdMm || rightMm > kScoreThresholdMm;
  const CalibrationStartMode mode = setup_.mode;
  const bool redoMode = mode == CalibrationStartMode::kCalibrateButton ||
                        mode == CalibrationStartMode::kRemoteMessage;

  if (poor && redoCount_ < kAutomaticRedoLimit && redoMode) {
    std::uint32_t worst = current_;
    if (engine_.WorstTarget(worst)) {
      ++redoCount_;
      StartTarget(worst, setup_.targetDurationMs);
      return;
    }
  }
  const bool askUser = mode == CalibrationStartMode::kSettingsPage ||
                       (mode == CalibrationStartMode::kCalibrateButton && poor);
  if (!askUser) {
    Finish(kCalibrationFinished);
    return;
  }
  running_ = false;
  const int result = host_.RunScoreDialog();
  if (result == kCalibrationImprove) {
    std::uint32_t worst = current_;
    if (engine_.WorstTarget(worst)) {
      StartTarget(worst, setup_.targetDurationMs * kRetryDurationFactor);
      running_ = true;
      return;
    }
    // Nothing to improve: the score stands and the dialog asks again on the next pass.
    running_ = true;
    return;
  }
  Finish(result);
}

}  // namespace vistrel
