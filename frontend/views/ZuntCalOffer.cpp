// The calibration screen's answer to a run too far off to put in force silently: the verdict
// from the device's scores, the score picture with an offer to calibrate again or keep the run,
// both buttons large enough for a dwell, and what each answer does. Until the answer the
// calibration in force before the run stays, so the person answers with the cursor they had; a
// person who had none gets the run's for the offer, since without one no dwell could answer.
#include <QBrush>
#include <QDebug>
#include <QFont>
#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QPen>
#include <QScreen>
#include <QSettings>

#include "SettingsReader.h"
#include "ZuntCal.h"
#include "ZuntCalDevice.h"

namespace ravix {
namespace {

// The buttons: as large as a person's look can hold still on, side by side near the bottom of
// the screen, below the score picture. Yellow with black writing: the score picture is grey,
// blue and red, and the screen behind it the person's colour.
constexpr double kButtonWidthPix = 340;
constexpr double kButtonHeightPix = 120;
constexpr double kButtonGapPix = 120;
constexpr double kBottomMarginPix = 40;
constexpr double kCaptionTopPix = 40;
constexpr int kButtonTextPix = 30;
constexpr int kCaptionTextPix = 28;
const QColor kButtonColour(255, 213, 74);
// Where a screen reports no size of its own: 96 pixels to the inch.
constexpr double kFallbackMmPerPixel = 25.4 / 96.0;

QGraphicsSimpleTextItem* offerText(const QString& text, int pixelSize, const QColor& colour) {
  auto* item = new QGraphicsSimpleTextItem(text);
  QFont font = item->font();
  font.setPixelSize(pixelSize);
  font.setBold(true);
  item->setFont(font);
  item->setBrush(colour);
  return item;
}

// A button of `rect` with `text` in its middle, added to `group`.
void addOfferButton(QGraphicsItemGroup& group, const QRectF& rect, const QString& text) {
  auto* face = new QGraphicsRectItem(rect);
  face->setBrush(kButtonColour);
  face->setPen(QPen(Qt::black, 4));
  group.addToGroup(face);
  QGraphicsSimpleTextItem* label = offerText(text, kButtonTextPix, Qt::black);
  const QRectF bounds = label->boundingRect();
  label->setPos(rect.center() - bounds.center());
  group.addToGroup(label);
}

}  // namespace

CalibrationVerdict ZuntCal::judgeRun() {
  std::vector<TargetScore> scores;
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
    scores.push_back(score);
  }
  QSizeF screenMm;
  if (const QScreen* screen = QGuiApplication::screenAt(screenRect_.center())) {
    screenMm = screen->physicalSize();
  }
  if (screenMm.width() <= 0 || screenMm.height() <= 0) {
    screenMm = QSizeF(screenRect_.width() * kFallbackMmPerPixel,
                      screenRect_.height() * kFallbackMmPerPixel);
  }
  const double distanceCm = readDoubleSetting(QSettings(), QStringLiteral("Calibration/distance"));
  const CalibrationVerdict verdict = judgeCalibration(scores, screenMm, distanceCm * 10.0);
  qDebug().noquote() << QStringLiteral(
                            "  calibration run: worst %1 deg at target %2, %3 "
                            "target(s) without data")
                            .arg(verdict.worstDeg, 0, 'f', 2)
                            .arg(verdict.worstTargetId)
                            .arg(verdict.targetsWithoutData.size());
  return verdict;
}

void ZuntCal::offerRedo(const CalibrationVerdict& verdict) {
  QString why;
  if (!verdict.targetsWithoutData.isEmpty()) {
    why = tr("The eye tracker measured nothing at %n target(s).", "",
             static_cast<int>(verdict.targetsWithoutData.size()));
  } else {
    why = tr("This calibration is %1 degrees off at a target.").arg(verdict.worstDeg, 0, 'f', 1);
  }
  qWarning().noquote() << "The calibration run is not put in force until the person chooses:"
                       << why;
  if (!isVisible()) {
    emit displayMessage(why + QLatin1Char('\n') + tr("The calibration in use stays as it was."));
    return;
  }
  offeredInForce_ = !device_->isCalibrated();
  if (offeredInForce_ && !device_->finalizeCalibration()) {
    offeredInForce_ = false;
    qCritical() << "The calibration could not be finished; nothing was saved.";
    emit displayMessage(tr("The calibration could not be finished."));
  }
  drawScore();

  auto* group = new QGraphicsItemGroup;
  group->setZValue(1);
  scene_->addItem(group);
  offerGroup_ = group;
  QGraphicsSimpleTextItem* caption = offerText(
      why + QLatin1Char('\n') + tr("Calibrate again, or keep it?"), kCaptionTextPix, Qt::white);
  const QRectF captionBounds = caption->boundingRect();
  caption->setPos(screenRect_.center().x() - captionBounds.width() / 2.0,
                  screenRect_.top() + kCaptionTopPix);
  group->addToGroup(caption);
  const double top = screenRect_.bottom() + 1 - kBottomMarginPix - kButtonHeightPix;
  const double middle = screenRect_.left() + screenRect_.width() / 2.0;
  redoRect_ = QRectF(middle - kButtonGapPix / 2.0 - kButtonWidthPix, top, kButtonWidthPix,
                     kButtonHeightPix);
  keepRect_ = QRectF(middle + kButtonGapPix / 2.0, top, kButtonWidthPix, kButtonHeightPix);
  addOfferButton(*group, redoRect_, tr("Calibrate again"));
  addOfferButton(*group, keepRect_, tr("Keep it"));
  viewport()->update();
  // A person who cannot reach either button is not held on this screen: it closes by itself,
  // and the calibration in use stays.
  wayOutTimer_.start();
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
  removeOffer();
  startCalibration();
}

void ZuntCal::keepOfferedCalibration() {
  qDebug() << "The person keeps the calibration run.";
  const bool inForce = offeredInForce_;
  removeOffer();
  if (inForce) {
    device_->saveCalibrationFile();
    device_->setCalibrationDistance(true);
  } else {
    afterScoreView();
  }
  close();
}

void ZuntCal::leaveOfferUnanswered() {
  const bool inForce = offeredInForce_;
  removeOffer();
  if (inForce) {
    qWarning() << "The calibration offer was left unanswered; the run stays in force, as there "
                  "was no calibration before it.";
    device_->saveCalibrationFile();
    device_->setCalibrationDistance(true);
    return;
  }
  qWarning() << "The calibration offer was left unanswered; the calibration in use stays.";
  emit displayMessage(
      tr("The new calibration was not put in force.\nThe calibration in use "
         "stays as it was."));
}

void ZuntCal::removeOffer() {
  wayOutTimer_.stop();
  offeredInForce_ = false;
  if (offerGroup_ != nullptr) {
    scene_->removeItem(offerGroup_);
    delete offerGroup_;
    offerGroup_ = nullptr;
  }
  if (scoreGroup_ != nullptr) {
    scene_->removeItem(scoreGroup_);
    delete scoreGroup_;
    scoreGroup_ = nullptr;
  }
  redoRect_ = keepRect_ = QRectF();
  resetTransform();
}

}  // namespace ravix
