// The calibration engine interface over the exchange library's Calibrate_* functions.
#include "CalibrationEngine.h"

#include <SondrelAPI/Calibration.h>
#include <sys/stat.h>

#include <optional>
#include <utility>

namespace vistrel {

// Only CalErr_Ok counts as started; any other library result means refused.
bool ExchangeCalibrationEngine::Initialize(bool left, bool right, CalibrationStyle style,
                                           std::uint32_t marginPix) {
  return Calibrate_Initialize(left, right, style, marginPix) == CalErr_Ok;
}

bool ExchangeCalibrationEngine::InitializeWithTargets(bool left, bool right,
                                                      const std::vector<LPoint>& targets) {
  // The library receives a copy's data pointer and a 32-bit count of the targets, not the caller's
  // vector.
  std::vector<LPoint> copy = targets;
  return Calibrate_Initialize(left, right, static_cast<std::uint32_t>(copy.size()), copy.data()) ==
         CalErr_Ok;
}

void ExchangeCalibrationEngine::Uninitialize() { Calibrate_Uninitialize(); }

// The library's answer passes straight through: false once index is past the last target.
bool ExchangeCalibrationEngine::TargetPosition(std::uint32_t index, LPoint& position) {
  return Calibrate_GetNextTargetPosition(index, position.x, position.y);
}

CalibrationStatus ExchangeCalibrationEngine::Status() {
  CalibrationStatus status = CalStatus_None;
  // A failed status query reads as CalStatus_None. AppliedCalibrationWatch then treats it as no
  // calibration running.
  if (Calibrate_GetStatus(status) != CalErr_Ok) return CalStatus_None;
  return status;
}

void ExchangeCalibrationEngine::CalibrateTarget(std::uint32_t index, double durationMs) {
  Calibrate_CalibrateTarget(index, durationMs);
}

// Returns the library's flag unchanged; index is set only when a target remains.
bool ExchangeCalibrationEngine::NextUncalibratedTarget(std::uint32_t& index) {
  return Calibrate_GetNextUncalibratedTargetIndex(index);
}

bool ExchangeCalibrationEngine::Score(double& leftMm, double& rightMm) {
  return Calibrate_GetScore(leftMm, rightMm) == CalErr_Ok;
}

// Any result other than CalErr_Ok gives false, leaving index as passed in.
bool ExchangeCalibrationEngine::WorstTarget(std::uint32_t& index) {
  return Calibrate_GetWorstTargetIndex(index) == CalErr_Ok;
}

void ExchangeCalibrationEngine::Finish() { Calibrate_FinishCalibration(); }

void ExchangeCalibrationEngine::UpdateBias(std::int32_t dxPix, std::int32_t dyPix) {
  Calibrate_UpdateBiasInfo(dxPix, dyPix);
}

namespace {

// The file under `path` now (device and inode), when there is one.
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const std::filesystem::path& path) {
  // lstat does not follow links, so a symbolic link, a missing file or any non-regular file yields
  // no identity.
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return std::make_pair(info.st_dev, info.st_ino);
}

}  // namespace

// Success is judged by the file's identity, since the library reports nothing. A rename into place
// gives a new inode. Example: before (device 5, inode 100), after (5, 207) gives true. An
// unchanged identity, or no file after the call, gives false.
bool ExchangeCalibrationEngine::WriteData(const std::filesystem::path& file, std::int32_t tag) {
  const auto before = FileIdentity(file);
  Calibrate_WriteData(file.string().c_str(), tag);
  const auto after = FileIdentity(file);
  return after.has_value() && after != before;
}

// Reads the same four library values that AppliedCalibrationWatch's fingerprint reads: validity
// and score for each eye.
EyeScores ExchangeAppliedScores() {
  EyeScores scores;
  scores.left = Calibrate_CurrentLeftValid();
  scores.right = Calibrate_CurrentRightValid();
  scores.leftMm = Calibrate_CurrentLeftScore();
  scores.rightMm = Calibrate_CurrentRightScore();
  return scores;
}

// Nothing is reported back. A file without the tag leaves no calibration applied, as the interface
// says.
void ExchangeCalibrationEngine::ReadData(const std::filesystem::path& file, std::int32_t tag) {
  Calibrate_ReadData(file.string().c_str(), tag);
}

}  // namespace vistrel
