// The calibration screen's answer to a run too far off to put in force silently: the verdict
// from the device's scores, the score picture with an offer to calibrate again or keep the run,
// both buttons large enough for a dwell, and what each answer does. Until the answer the
// calibration in force before the run stays, so the person answers with the cursor they had; a
// person who had none gets the run's for the offer, since without one no dwell could answer, and
// is calibrated again while the offer goes unanswered, up to kFirstCalibrationRuns far-off runs,
// after which the best of them stays offered with how far off it is. "Keep it" starts the trial
// (ZuntCalTrial.cpp). The screen's OfferState turns here and there only, where the offer opens or
// closes and the trial starts or ends.
#include <QDebug>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QScreen>
#include "Settings.h"

#include "SettingsReader.h"
#include "ZuntCal.h"
#include "ZuntCalDevice.h"
#include "ZuntCalOfferItems.h"

namespace ravix {
namespace {

// The buttons: as large as a person's look can hold still on, side by side near the bottom of
// the screen, below the score picture.
constexpr double kButtonWidthPix = 340;
constexpr double kButtonHeightPix = 120;
constexpr double kButtonGapPix = 120;
constexpr double kBottomMarginPix = 40;
constexpr double kCaptionTopPix = 40;
constexpr int kButtonTextPix = 30;
constexpr int kCaptionTextPix = 28;
// Where a screen reports no size of its own: 96 pixels to the inch.
constexpr double kFallbackMmPerPixel = 25.4 / 96.0;

// How far off `verdict`'s run is, in the person's words: of the run just made, or of the `best`
// of the runs made.
QString farOffText(const CalibrationVerdict& verdict, bool best) {
  if (!verdict.targetsWithoutData.isEmpty()) {
    const int gaps = static_cast<int>(verdict.targetsWithoutData.size());
    return best ? ZuntCal::tr("The best of them measured nothing at %n target(s).", "", gaps)
                : ZuntCal::tr("The eye tracker measured nothing at %n target(s).", "", gaps);
  }
  return (best ? ZuntCal::tr("The best of them is %1 degrees off at a target.")
               : ZuntCal::tr("This calibration is %1 degrees off at a target."))
      .arg(verdict.worstDeg, 0, 'f', 1);
}

const char* offerStateName(ZuntCal::OfferState state) {
  switch (state) {
    case ZuntCal::OfferState::NoOffer:
      return "no offer";
    case ZuntCal::OfferState::Offered:
      return "offered";
    case ZuntCal::OfferState::OfferedInForce:
      return "offered in force";
    case ZuntCal::OfferState::OnTrial:
      return "on trial";
  }
  return "?";
}

}  // namespace

ZuntCal::ScoredRun ZuntCal::scoreRun() {
  ScoredRun run;
  run.targets = targets_;
  for (const SondrelCalibrationTarget& target : targets_) {
    TargetScore score{target.id, {}};
    for (int eye = 0; eye < 2; ++eye) {
      // A failed query reads as a zero score of no samples: no data for that eye there.
      const SondrelCalibrationScore s =
          device_->getScore(target.id, static_cast<SondrelEyeType>(eye));
      if (s.sampleCount > 0) score.offsetPercent[eye] = QPointF(s.xPercent, s.yPercent);
      qDebug().noquote() << QStringLiteral("  target %1 eye %2: off by (%3 %, %4 %), %5 samples")
                                .arg(target.id)
                                .arg(eye)
                                .arg(s.xPercent, 0, 'f', 2)
                                .arg(s.yPercent, 0, 'f', 2)
                                .arg(s.sampleCount);
    }
    run.scores.push_back(score);
  }
  QSizeF screenMm;
  if (const QScreen* screen = QGuiApplication::screenAt(screenRect_.center())) {
    screenMm = screen->physicalSize();
  }
  if (screenMm.width() <= 0 || screenMm.height() <= 0) {
    screenMm = QSizeF(screenRect_.width() * kFallbackMmPerPixel,
                      screenRect_.height() * kFallbackMmPerPixel);
  }
  const double distanceCm = readDoubleSetting(Settings(), QStringLiteral("Calibration/distance"));
  run.verdict = judgeCalibration(run.scores, screenMm, distanceCm * 10.0);
  qDebug().noquote() << QStringLiteral(
                            "  calibration run: worst %1 deg at target %2, %3 "
                            "target(s) without data")
                            .arg(run.verdict.worstDeg, 0, 'f', 2)
                            .arg(run.verdict.worstTargetId)
                            .arg(run.verdict.targetsWithoutData.size());
  return run;
}

void ZuntCal::offerRedo(ScoredRun run) {
  QString why = farOffText(run.verdict, false);
  qWarning().noquote() << "The calibration run is not put in force until the person chooses:"
                       << why;
  if (!isVisible()) {
    emit displayMessage(why + QLatin1Char('\n') + tr("The calibration in use stays as it was."));
    return;
  }
  if (session_.earlierCalibration) {
    openOffer(run, why, OfferState::Offered);
    return;
  }
  // No calibration before: the run is put in force for the offer, and the best far-off run so
  // far is the one offered.
  ++session_.farOffRuns;
  if (device_->finalizeCalibration()) {
    run.calibration = device_->calibrationInForce().value_or(-1);
  } else {
    qCritical() << "The calibration could not be finished; nothing was saved.";
  }
  std::optional<ScoredRun>& best = session_.bestRun;
  if (run.calibration >= 0 && (!best || isBetterRun(run.verdict, best->verdict))) {
    best = run;
  } else if (best && !device_->putInForce(best->calibration)) {
    qCritical() << "The best calibration run could not be put back in force.";
  }
  const bool inForce = device_->isCalibrated();
  if (!inForce) {
    emit displayMessage(tr("The calibration could not be finished."));
  }
  if (best && session_.farOffRuns >= kFirstCalibrationRuns) {
    why = tr("None of the %n calibration(s) came out as it should.", "", session_.farOffRuns) +
          QLatin1Char('\n') + farOffText(best->verdict, true);
    qWarning().noquote() << "The best of" << session_.farOffRuns
                         << "far-off runs stays offered:" << farOffText(best->verdict, true);
  }
  openOffer(best ? *best : run, why, inForce ? OfferState::OfferedInForce : OfferState::Offered);
}

void ZuntCal::setOfferState(OfferState next) {
  if (next == offerState_) return;
  qDebug() << "The calibration offer turns from" << offerStateName(offerState_) << "to"
           << offerStateName(next);
  offerState_ = next;
}

void ZuntCal::openOffer(const ScoredRun& run, const QString& why, OfferState state) {
  closeOffer();
  targetItem_->setVisible(false);
  drawScore(run);
  auto* group = new QGraphicsItemGroup;
  group->setZValue(1);
  scene_->addItem(group);
  offerGroup_ = group;
  offerCaption_ = why + QLatin1Char('\n') + tr("Calibrate again, or keep it?");
  QGraphicsSimpleTextItem* caption = offerText(offerCaption_, kCaptionTextPix, Qt::white);
  const QRectF captionBounds = caption->boundingRect();
  caption->setPos(screenRect_.center().x() - captionBounds.width() / 2.0,
                  screenRect_.top() + kCaptionTopPix);
  group->addToGroup(caption);
  const double top = screenRect_.bottom() + 1 - kBottomMarginPix - kButtonHeightPix;
  const double middle = screenRect_.left() + screenRect_.width() / 2.0;
  redoRect_ = QRectF(middle - kButtonGapPix / 2.0 - kButtonWidthPix, top, kButtonWidthPix,
                     kButtonHeightPix);
  keepRect_ = QRectF(middle + kButtonGapPix / 2.0, top, kButtonWidthPix, kButtonHeightPix);
  addOfferButton(*group, redoRect_, tr("Calibrate again"), kButtonTextPix);
  addOfferButton(*group, keepRect_, tr("Keep it"), kButtonTextPix);
  viewport()->update();
  setOfferState(state);
  // A person who cannot reach either button is not held on this screen: left unanswered, the
  // offer closes with the calibration in use as it was, or calibrates again when there was none.
  // Once the first calibration's tries are spent the best run stays offered until the answer.
  if (session_.earlierCalibration || session_.farOffRuns < kFirstCalibrationRuns) {
    wayOutTimer_.start();
  }
}

bool ZuntCal::answerOfferAt(QPointF pos) {
  if (redoRect_.contains(pos)) {
    redoCalibration();
    return true;
  }
  if (keepRect_.contains(pos)) {
    keepOfferedCalibration();
    return true;
  }
  return false;
}

void ZuntCal::redoCalibration() {
  qDebug() << "The person calibrates again.";
  closeOffer();
  startCalibration();
}

void ZuntCal::keepOfferedCalibration() {
  qDebug() << "The person keeps the calibration run: it goes on trial.";
  const bool inForce = offerState_ == OfferState::OfferedInForce;
  closeOffer();
  if (!inForce && !device_->finalizeCalibration()) {
    qCritical() << "The calibration could not be finished; nothing was saved.";
    emit displayMessage(
        tr("The calibration could not be finished.\nThe calibration in use "
           "stays as it was."));
    close();
    return;
  }
  startTrial();
}

void ZuntCal::offerLeftUnanswered() {
  if (session_.earlierCalibration) {
    qWarning() << "The calibration screen closes by itself: the offer was left unanswered.";
    close();
    return;
  }
  if (session_.farOffRuns < kFirstCalibrationRuns) {
    qWarning().noquote() << "The calibration offer was left unanswered and there is no "
                            "calibration before it: the person is calibrated again ("
                         << session_.farOffRuns << "of" << kFirstCalibrationRuns
                         << "far-off runs).";
    closeOffer();
    startCalibration();
    return;
  }
  if (!session_.bestRun) {
    close();
    return;
  }
  // The tries are spent: the best run, in force since it was offered, stays offered with how far
  // off it is.
  openOffer(*session_.bestRun,
            tr("None of the %n calibration(s) came out as it should.", "", session_.farOffRuns) +
                QLatin1Char('\n') + farOffText(session_.bestRun->verdict, true),
            OfferState::OfferedInForce);
}

void ZuntCal::leaveUnanswered() {
  const OfferState left = offerState_;
  if (left == OfferState::NoOffer) return;
  endTrial();
  closeOffer();
  switch (left) {
    case OfferState::NoOffer:
      return;
    case OfferState::OnTrial:
      if (session_.earlierCalibration) {
        tellTrialEnded(bringBackEarlierCalibration());
      } else {
        keepRunForLackOfAny();
      }
      return;
    case OfferState::OfferedInForce:
      keepRunForLackOfAny();
      return;
    case OfferState::Offered:
      if (session_.earlierCalibration) {
        qWarning() << "The calibration offer was left unanswered; the calibration in use stays.";
        emit displayMessage(tr(
            "The new calibration was not put in force.\nThe calibration in use stays as it was."));
      } else {
        emit displayMessage(tr("The new calibration was not put in force."));
      }
      return;
  }
}

void ZuntCal::keepRunForLackOfAny() {
  // The run in force, the best there was, is kept rather than none, and the person told how far
  // off it is.
  qWarning() << "The calibration offer was left unanswered; the run stays in force, as there "
                "was no calibration before it.";
  device_->saveCalibrationFile();
  device_->setCalibrationDistance(true);
  if (session_.bestRun) {
    emit displayMessage(farOffText(session_.bestRun->verdict, false) + QLatin1Char('\n') +
                        tr("Calibrate again when you can."));
  }
}

void ZuntCal::closeOffer() {
  wayOutTimer_.stop();
  if (offerGroup_ != nullptr) {
    scene_->removeItem(offerGroup_);
    delete offerGroup_;
    offerGroup_ = nullptr;
  }
  offerCaption_.clear();
  removeScore();
  redoRect_ = keepRect_ = QRectF();
  if (isOfferingRedo()) setOfferState(OfferState::NoOffer);
}

}  // namespace ravix
