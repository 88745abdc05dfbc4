// The trial of a far-off calibration run the person chose to keep: the run is in force, a large
// target in the middle of the screen says "Keep this calibration" with the seconds left, and a
// dwell (or a click) on it keeps the run and saves it. When the time runs out, the screen closes
// or a new run starts, the calibration in force before the run comes back, so a cursor that
// strays too far to reach the target never locks the person out. With no calibration before,
// a trial that runs out counts as an unanswered offer (ZuntCalOffer.cpp).
#include <QDebug>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <cmath>

#include "ZuntCal.h"
#include "ZuntCalDevice.h"
#include "ZuntCalOfferItems.h"

namespace ravix {
namespace {

constexpr int kTrialTargetTextPix = 44;
constexpr int kTrialCaptionTextPix = 28;
constexpr double kTrialCaptionTopPix = 40;

}  // namespace

void ZuntCal::startTrial() {
  endTrial();
  targetItem_->setVisible(false);
  const QRectF screen(screenRect_);
  trialRect_ =
      QRectF(0, 0, screen.width() * kTrialTargetShare, screen.height() * kTrialTargetShare);
  trialRect_.moveCenter(screen.center());
  auto* group = new QGraphicsItemGroup;
  group->setZValue(1);
  scene_->addItem(group);
  trialGroup_ = group;
  addOfferButton(*group, trialRect_, tr("Keep this calibration"), kTrialTargetTextPix);
  trialCaption_ = offerText(QString(), kTrialCaptionTextPix, Qt::white);
  group->addToGroup(trialCaption_);
  restoreCursor();
  emit resumeEyeClicks();
  emit resumeEyeMoves();
  trialClock_.start();
  trialEnd_.start();
  trialTick_.start();
  setOfferState(OfferState::OnTrial);
  updateTrialCaption();
  viewport()->update();
  qWarning().noquote() << "The calibration run is in force on trial for"
                       << trialEnd_.interval() / 1000.0
                       << "s: a dwell on its target keeps it, else the calibration before it "
                          "comes back.";
}

void ZuntCal::updateTrialCaption() {
  if (trialCaption_ == nullptr) return;
  const int left = std::max(
      0, static_cast<int>(std::ceil((trialEnd_.interval() - trialClock_.elapsed()) / 1000.0)));
  const QString otherwise =
      session_.earlierCalibration
          ? tr("Otherwise the calibration you had comes back in %n second(s).", "", left)
          : tr("Otherwise you are asked again in %n second(s).", "", left);
  trialCaption_->setText(tr("Look at the large button to keep this calibration.") +
                         QLatin1Char('\n') + otherwise);
  const QRectF bounds = trialCaption_->boundingRect();
  trialCaption_->setPos(screenRect_.center().x() - bounds.width() / 2.0,
                        screenRect_.top() + kTrialCaptionTopPix);
}

bool ZuntCal::answerTrialAt(QPointF pos) {
  if (!trialRect_.contains(pos)) return false;
  confirmTrial();
  return true;
}

void ZuntCal::confirmTrial() {
  qWarning() << "The person confirmed the calibration on trial: it is kept.";
  endTrial();
  device_->saveCalibrationFile();
  device_->setCalibrationDistance(true);
  close();
}

void ZuntCal::trialLapsed() {
  if (!isOnTrial()) return;
  qWarning() << "The calibration on trial was not confirmed in time.";
  endTrial();
  if (session_.earlierCalibration) {
    tellTrialEnded(bringBackEarlierCalibration());
    close();
    return;
  }
  offerLeftUnanswered();
}

void ZuntCal::endTrial() {
  trialEnd_.stop();
  trialTick_.stop();
  if (trialGroup_ != nullptr) {
    scene_->removeItem(trialGroup_);
    delete trialGroup_;
    trialGroup_ = nullptr;
  }
  trialCaption_ = nullptr;
  trialRect_ = QRectF();
  if (isOnTrial()) setOfferState(OfferState::NoOffer);
}

bool ZuntCal::bringBackEarlierCalibration() {
  const std::optional<int>& earlier = session_.earlierCalibration;
  if (!earlier) return false;
  if (device_->calibrationInForce() == earlier) return true;
  if (!device_->putInForce(*earlier)) {
    qCritical() << "The calibration in force before the run could not be put back.";
    return false;
  }
  qWarning() << "The calibration in force before the run is back.";
  return true;
}

void ZuntCal::tellTrialEnded(bool earlierBack) {
  emit displayMessage(
      earlierBack ? tr("The new calibration was not confirmed.\nThe earlier calibration is back.")
                  : tr("The new calibration was not confirmed, and the earlier one could not be "
                       "put back.\nRestarting Ravix loads it again."));
}

}  // namespace ravix
