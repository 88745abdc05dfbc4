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

bool ZuntCalDevice::finalizeCalibration() {
  return thread_ && thread_->finalizeCalibration();
}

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

void ZuntCalDevice::startEyeData() {
  if (!thread_) return;
  thread_->enableGazePointSignal();
  thread_->enableEyeDataSignal();
  thread_->disableStats();
  if (!thread_->isRunning()) thread_->start();
}

void ZuntCalDevice::stopEyeData() {
  if (!thread_) return;
  thread_->disableEyeDataSignal();
  thread_->disableGazePointSignal();
  if (thread_->isRunning()) {
    thread_->stop();
    while (!thread_->wait(1000)) {
    }
  }
}

}  // namespace ravix
