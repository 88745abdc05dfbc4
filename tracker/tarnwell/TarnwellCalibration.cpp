// Tarnwell's calibration through the request box.
#include "TarnwellCalibration.h"

#include <SondrelAPI.h>
#include <SondrelAPI/CalibrationRequests.h>

#include <charconv>

namespace tarnwell {
namespace {

// The three results that make CalibrateTarget show the same target again instead of returning.
bool NoEyeData(std::int32_t result) {
  return result == CalEx_NoRightEyeData || result == CalEx_NoLeftEyeData ||
         result == CalEx_NoEyeData;
}

// Either eye alone makes a score poor; a score exactly at the threshold is not poor.
bool Poor(const CalibrationOutcome& outcome) {
  return outcome.leftMm > kScoreThresholdMm || outcome.rightMm > kScoreThresholdMm;
}

// Shows and samples one target; the result of the last attempt.
std::int32_t CalibrateTarget(std::int32_t index, std::int32_t xPix, std::int32_t yPix,
                             CalibrationRequests& requests, TargetScreen& screen) {
  // Starts as a failure, so a target never sampled (cancelled before its first showing) never
  // reports success.
  std::int32_t result = CalEx_RequestFailed;
  for (int attempt = 0; attempt < kAttemptsPerTarget && !screen.Cancelled(); ++attempt) {
    screen.ShowTarget(xPix, yPix);
    if (screen.Cancelled()) break;
    // Sampling is on only while the CalibrateEx request runs, and is off again before its result
    // is looked at.
    screen.SetSampling(true);
    result = requests.CalibrateTarget(index);
    screen.SetSampling(false);
    // Success or any other failure ends the attempts at once; only missing eye data is retried,
    // and after the last attempt that result itself is returned.
    if (!NoEyeData(result)) return result;
  }
  return result;
}

// The scores stay at their defaults; the text names the request and the code it gave.
CalibrationOutcome Failed(const std::string& what, std::int32_t result) {
  CalibrationOutcome outcome;
  outcome.failure = what + " answered " + std::to_string(result);
  return outcome;
}

CalibrationOutcome Stopped() {
  CalibrationOutcome outcome;
  outcome.failure = "stopped by the user";
  return outcome;
}

// A score in mm with one decimal, whatever the user's locale.
std::string Millimetres(double mm) {
  char text[32];
  // to_chars ignores the locale; if it fails, the number is left out and only " mm" remains.
  const auto end = std::to_chars(text, text + sizeof text, mm, std::chars_format::fixed, 1);
  return std::string(text, end.ec == std::errc() ? end.ptr : text) + " mm";
}

}  // namespace

std::int32_t ExchangeRequests::Initialize(std::int32_t recordId) {
  return InitializeCalibrationEx(recordId);
}
std::int32_t ExchangeRequests::NextTarget(std::int32_t& xPix, std::int32_t& yPix,
                                          std::int32_t& index) {
  return GetNewTargetPositionEx(&xPix, &yPix, &index);
}
std::int32_t ExchangeRequests::WorstTarget(std::int32_t& xPix, std::int32_t& yPix,
                                           std::int32_t& index) {
  return GetWorstTargetPositionEx(&xPix, &yPix, &index);
}
std::int32_t ExchangeRequests::CalibrateTarget(std::int32_t index) { return CalibrateEx(index); }
std::int32_t ExchangeRequests::Score(double& leftMm, double& rightMm) {
  return GetScoreEx(&leftMm, &rightMm);
}
std::int32_t ExchangeRequests::Apply() { return ApplyCalibrationEx(); }
bool ExchangeRequests::CalibrationInForce() {
  return Calibrate_CurrentLeftValid() || Calibrate_CurrentRightValid();
}

CalibrationOutcome RunCalibration(std::int32_t recordId, CalibrationRequests& requests,
                                  TargetScreen& screen) {
  std::int32_t result = requests.Initialize(recordId);
  if (result != CalEx_Ok) return Failed("InitializeCalibrationEx", result);

  for (;;) {
    if (screen.Cancelled()) return Stopped();
    std::int32_t x = 0, y = 0, index = 0;
    result = requests.NextTarget(x, y, index);
    // The only way out of the target loop that goes on to scoring.
    if (result == CalEx_NoTargetsRemaining) break;
    if (result != CalEx_Ok) return Failed("GetNewTargetPositionEx", result);
    result = CalibrateTarget(index, x, y, requests, screen);
    // Cancel is checked before the result, so a target cut short by the user reports Stopped
    // rather than a CalibrateEx failure.
    if (screen.Cancelled()) return Stopped();
    if (result != CalEx_Ok) return Failed("CalibrateEx", result);
  }

  CalibrationOutcome outcome;
  // The scores are read again after each redone target. The loop ends when they are good, after
  // kRedoLimit redos, on cancel, or when no worst target is given or its redo fails; the last
  // scores read are kept.
  for (int redo = 0;; ++redo) {
    result = requests.Score(outcome.leftMm, outcome.rightMm);
    if (result != CalEx_Ok) return Failed("GetScoreEx", result);
    if (!Poor(outcome) || redo == kRedoLimit || screen.Cancelled()) break;
    std::int32_t x = 0, y = 0, index = -1;
    if (requests.WorstTarget(x, y, index) != CalEx_Ok || index < 0) break;
    if (CalibrateTarget(index, x, y, requests, screen) != CalEx_Ok) break;
  }
  if (screen.Cancelled()) return Stopped();

  // A poor result is applied only when no calibration is in force, since then there is nothing
  // better to keep.
  if (Poor(outcome) && requests.CalibrationInForce()) {
    outcome.keptPrevious = true;
    return outcome;
  }
  result = requests.Apply();
  if (result != CalEx_Ok) {
    // The failed outcome carries the scores that were read.
    CalibrationOutcome failed = Failed("ApplyCalibrationEx", result);
    failed.leftMm = outcome.leftMm;
    failed.rightMm = outcome.rightMm;
    return failed;
  }
  outcome.applied = true;
  return outcome;
}

std::string OutcomeMessage(const CalibrationOutcome& outcome) {
  const std::string scores =
      "left " + Millimetres(outcome.leftMm) + ", right " + Millimetres(outcome.rightMm);
  if (outcome.keptPrevious) {
    return "The new calibration is not accurate enough (" + scores +
           "). Your previous calibration is kept.";
  }
  if (outcome.applied) {
    // A good applied calibration needs no message.
    if (!Poor(outcome)) return {};
    return "The calibration is in use, but it is not accurate (" + scores +
           "). Calibrating again may improve it.";
  }
  // A cancel is recognised by its failure text and gives no message.
  if (outcome.failure == Stopped().failure) return {};
  return "The calibration could not be finished.";
}

}  // namespace tarnwell
