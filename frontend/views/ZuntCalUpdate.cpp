// The one-point calibration update on the calibration screen: one target in the centre, the
// frames whose gaze falls strictly inside the central region kept while it spins, and the offset
// of the last kept frame from the centre added to both eyes' calibration, applied and saved with
// it so that it holds after a restart.
#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "Sondrel2Thread.h"
#include "ZuntCal.h"
#include "ZuntCalDevice.h"

namespace ravix {

void ZuntCal::onePointCalibrationUpdate() {
  qDebug() << "void __thiscall ZuntCal::onePointCalibrationUpdate(void)";
  // An update asked for over an open offer or trial ends them unanswered first: it corrects the
  // calibration the person had, never a far-off run nobody confirmed.
  leaveUnanswered();
  emit pauseEyeClicks();
  emit pauseEyeMoves();
  if (!device_->isCalibrated()) {
    close();
    return;
  }
  wayOutTimer_.stop();
  targetItem_->setVisible(true);
  targetItem_->setPos(QRectF(area_).center());
  targetItem_->setScale(1.0);
  targetItem_->setPixmap(arrivedPixmap_);
  pointCount_ = 1;
  rewireCollectGroup(&ZuntCal::processCollectedFrames);
  qDebug() << "Clearing FDs!";
  collectedFrames_.clear();
  qDebug() << "Num of FDs" << collectedFrames_.size();
  stopPhases();
  setBlankCursor();
  rotateAnimation_->setDuration(updateTimeMs_);
  shrinkAnimation_->setDuration(updateTimeMs_);
  raise();
  activateWindow();
  grabKeyboard();

  disconnect(eyeDataConnection_);
  if (device_->thread() != nullptr) {
    eyeDataConnection_ = connect(device_->thread(), &Sondrel2Thread::capturedEyeData, this,
                                 &ZuntCal::handleEyeData, Qt::QueuedConnection);
  }
  device_->startEyeData();
  updateNoGazeTimer_.start();
}

void ZuntCal::handleEyeData(SondrelFrameData frame) {
  // A frame still queued when the update ended, or after its collection, changes nothing.
  if (pointCount_ != 1 || !isVisible()) return;
  if (!collectedFrames_.empty() && !isCollecting()) return;
  const bool valid = frame.gazeValid != 0;
  qDebug() << "frame gaze valid" << valid << "x" << frame.gazeXPercent;
  const bool inside =
      frame.gazeXPercent > kUpdateRegionLow && frame.gazeXPercent < kUpdateRegionHigh &&
      frame.gazeYPercent > kUpdateRegionLow && frame.gazeYPercent < kUpdateRegionHigh;
  if (!valid || !inside) return;
  if (collectedFrames_.empty()) {
    qDebug() << "Starting Animation";
    updateNoGazeTimer_.stop();
    if (wayOutTimer_.isActive()) {
      // The gaze came after the eye clicks were given back: a dwell on the target must not end
      // the collection it starts.
      wayOutTimer_.stop();
      setBlankCursor();
      emit pauseEyeClicks();
      emit pauseEyeMoves();
    }
    startCollectGroup();
  }
  collectedFrames_.push_back(frame);
}

void ZuntCal::processCollectedFrames() {
  qDebug() << "void __thiscall ZuntCal::processCollectedFrames(void)";
  device_->setCalibrationDistance(false);
  disconnect(eyeDataConnection_);
  device_->stopEyeData();
  if (collectedFrames_.empty()) {
    openWayOut(tr("No gaze reached the centre target.\nThe calibration stays as it was."));
    return;
  }
  const SondrelFrameData& last = collectedFrames_.back();
  const double dx = 50.0 - last.gazeXPercent;
  const double dy = 50.0 - last.gazeYPercent;
  device_->addBias(dx, dy, true);
  device_->addBias(dx, dy, false);
  device_->applyCalibration();
  // Saved with the calibration: a restart loads the file, and the correction must come with it.
  device_->saveCalibrationFile();
  qDebug() << "Done Applying Bias to each eye!";
  device_->setCalibrationDistance(true);
  close();
}

}  // namespace ravix
