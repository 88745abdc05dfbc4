// The calibration screen's calls to the eye tracker, passed on to the device thread.
#include "ZuntCalDevice.h"

#include "Sondrel2Thread.h"

namespace ravix {

ZuntCalDevice::ZuntCalDevice(Sondrel2Thread* thread) : thread_(thread) {}

void ZuntCalDevice::initializeCalibration(int pointCount) {
  if (thread_) thread_->initializeCalibration(pointCount);
}

std::vector<SondrelCalibrationTarget> ZuntCalDevice::getCalibrationTargets() {
  return thread_ ? thread_->getCalibrationTargets() : std::vector<SondrelCalibrationTarget>{};
}

void ZuntCalDevice::calibrateTarget(int targetId, int durationMs) {
  if (thread_) thread_->calibrateTarget(targetId, durationMs, false);
}

int ZuntCalDevice::getTargetStatus(int targetId) {
  return thread_ ? thread_->getTargetStatus(targetId) : Sondrel_TARGET_NO_EYE;
}

std::vector<SondrelCalibrationTarget> ZuntCalDevice::getCalibrationStatus(
    const std::vector<SondrelCalibrationTarget>& targets) {
  return thread_ ? thread_->getCalibrationStatus(targets) : targets;
}

SondrelCalibrationScore ZuntCalDevice::getScore(int targetId, SondrelEyeType eye) {
  return thread_ ? thread_->getScore(targetId, eye, true) : SondrelCalibrationScore{};
}

bool ZuntCalDevice::finalizeCalibration() { return thread_ && thread_->finalizeCalibration(); }

void ZuntCalDevice::saveCalibrationFile() {
  if (thread_) thread_->saveCalibrationFile();
}

void ZuntCalDevice::applyCalibration() {
  if (thread_) thread_->applyCalibration();
}

void ZuntCalDevice::cancelCalibration() {
  if (thread_) thread_->cancelCalibration();
}

void ZuntCalDevice::addBias(double dxPercent, double dyPercent, bool firstEye) {
  if (thread_) thread_->addBias(dxPercent, dyPercent, firstEye);
}

void ZuntCalDevice::setCalibrationDistance(bool apply) {
  if (thread_) thread_->setCalibrationDistance(apply);
}

bool ZuntCalDevice::isCalibrated() const { return thread_ && thread_->isCalibrated(); }

std::optional<int> ZuntCalDevice::calibrationInForce() const {
  if (!isCalibrated()) return std::nullopt;
  return thread_->appliedCalibrationId();
}

bool ZuntCalDevice::putInForce(int calibration) {
  return thread_ && thread_->putCalibrationInForce(calibration);
}

// The screen is one of the frame loop's viewers: a live view shown meanwhile keeps its frames
// when the screen's update ends, and the loop stops only when nobody else needs it.
void ZuntCalDevice::startEyeData() {
  if (!thread_) return;
  thread_->disableStats();
  thread_->attachViewer(this, {.eyeData = true, .gazePoints = true});
}

void ZuntCalDevice::stopEyeData() {
  if (!thread_) return;
  thread_->detachViewer(this);
}

}  // namespace ravix
