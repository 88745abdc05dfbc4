// The end of a calibration run on the calibration screen: the finish animation, the score
// picture of each eye's error at each target, and finalizing, saving and applying the
// calibration, which leaves the calibration in use as it was when the device cannot finish it.
#include <QApplication>
#include <QDebug>
#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QParallelAnimationGroup>
#include <QPen>
#include <QPropertyAnimation>

#include "AnimatedGVPixmap.h"
#include "ProgramFiles.h"
#include "ZuntCal.h"
#include "ZuntCalDevice.h"

namespace ravix {
namespace {

constexpr int kFinishFadeMs = 3000;
constexpr int kFinishGapPix = 50;

QPixmap programPicture(const char* file) {
  return loadProgramPicture(QStringLiteral("./images/") + QLatin1String(file));
}

// Fades the item in and back out over kFinishFadeMs.
QPropertyAnimation* fadeInAndOut(AnimatedGVPixmap* item) {
  auto* fade = new QPropertyAnimation(item, "opacity");
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setDuration(kFinishFadeMs);
  fade->setEasingCurve(QEasingCurve::SineCurve);
  return fade;
}

QPen scorePen(const QColor& colour) {
  QPen pen(colour, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  pen.setCosmetic(true);
  return pen;
}

}  // namespace

void ZuntCal::showFinishedDialog() {
  if (finishGroup_ == nullptr) {
    qDebug() << "void __thiscall ZuntCal::showFinishedDialog(void)";
    finishGroup_ = new QParallelAnimationGroup(this);
    const QPixmap icon = programPicture("Icon_Calibration.png");
    QPixmap tick = programPicture("sIcon_apply.png");
    if (!tick.isNull() && !icon.isNull()) {
      tick = tick.scaledToHeight(icon.height(), Qt::SmoothTransformation);
    }
    finishIcon_ = new AnimatedGVPixmap;
    finishIcon_->setPixmap(icon);
    finishTick_ = new AnimatedGVPixmap;
    finishTick_->setPixmap(tick);
    const int cx = area_.left() + area_.width() / 2;
    const int cy = area_.top() + area_.height() / 2;
    finishIcon_->setPos(cx - icon.width() - kFinishGapPix, cy - icon.height() / 2);
    finishTick_->setPos(cx + kFinishGapPix, cy - tick.height() / 2);
    scene_->addItem(finishIcon_);
    scene_->addItem(finishTick_);
    finishGroup_->addAnimation(fadeInAndOut(finishIcon_));
    finishGroup_->addAnimation(fadeInAndOut(finishTick_));
    connect(finishGroup_, &QAbstractAnimation::stateChanged, this,
            &ZuntCal::handleEndOfPostDialog);
    finishEnd_.setSingleShot(true);
    connect(&finishEnd_, &QTimer::timeout, finishGroup_, &QAbstractAnimation::stop);
  }
  finishIcon_->setOpacity(0.0);
  finishTick_->setOpacity(0.0);
  finishIcon_->setVisible(true);
  finishTick_->setVisible(true);
  finishGroup_->start();
  finishEnd_.start(kFinishFadeMs);
}

void ZuntCal::handleEndOfPostDialog(QAbstractAnimation::State newState,
                                    QAbstractAnimation::State oldState) {
  if (newState != QAbstractAnimation::Stopped || oldState != QAbstractAnimation::Running) return;
  qDebug() << "void __thiscall ZuntCal::handleEndOfPostDialog(QAbstractAnimation::State,"
              "QAbstractAnimation::State)";
  finishIcon_->setVisible(false);
  finishTick_->setVisible(false);
  ScoredRun run = scoreRun();
  if (!run.verdict.usable) {
    offerRedo(std::move(run));
    return;
  }
  const bool scoreShown = showScore_ && isVisible();
  if (scoreShown) drawScore(run);
  afterScoreView();
  if (!scoreShown && isVisible()) close();
}

void ZuntCal::drawScore(const ScoredRun& run) {
  const double g = static_cast<double>(screenRect_.width()) / screenRect_.height();
  const QPointF centre = QRectF(screenRect_).center();
  auto* group = new QGraphicsItemGroup;
  scene_->addItem(group);
  scoreGroup_ = group;
  auto* panel = new QGraphicsRectItem(-25 / g, -25, 50 / g + 100, 150);
  panel->setBrush(QBrush(Qt::lightGray));
  group->addToGroup(panel);
  const QColor eyeColours[2] = {QColor(0, 0, 255), QColor(255, 0, 0)};
  for (std::size_t i = 0; i < run.targets.size() && i < run.scores.size(); ++i) {
    const double x = run.targets[i].xPercent;
    const double y = run.targets[i].yPercent;
    auto* circle = new QGraphicsEllipseItem(x - 10 / g, y - 10, 20 / g, 20);
    circle->setPen(scorePen(Qt::gray));
    group->addToGroup(circle);
    for (int eye = 0; eye < 2; ++eye) {
      // An eye without data there has a line of no length, as a failed score query reads.
      const QPointF offset = run.scores[i].offsetPercent[eye].value_or(QPointF());
      auto* line = new QGraphicsLineItem(x, y, x + offset.x() / g, y + offset.y());
      line->setPen(scorePen(eyeColours[eye]));
      group->addToGroup(line);
    }
  }
  restoreCursor();
  const QRectF bounds = group->boundingRect();
  qDebug() << "score picture" << bounds;
  group->setTransform(QTransform::fromScale(4 * g, 4));
  group->setPos(centre.x() - (bounds.x() + bounds.width() / 2) * 4 * g,
                centre.y() - (bounds.y() + bounds.height() / 2) * 4);
  viewport()->update();
  emit resumeEyeClicks();
  emit resumeEyeMoves();
}

void ZuntCal::removeScore() {
  if (scoreGroup_ == nullptr) return;
  scoreGroup_->hide();
  scene_->removeItem(scoreGroup_);
  delete scoreGroup_;
  scoreGroup_ = nullptr;
  // The score picture has its own transform; the view keeps showing its monitor one to one
  // (fitting it to the area would add Qt's margin and move every later target).
  resetTransform();
}

void ZuntCal::afterScoreView() {
  qDebug() << "void __thiscall ZuntCal::afterScoreView(void)";
  if (!device_->finalizeCalibration()) {
    // Nothing of the failed run is kept: no file is written, the radius measured for it is not
    // applied, and the device goes on with the calibration it had.
    qCritical() << "The calibration could not be finished; nothing was saved.";
    emit displayMessage(tr("The calibration could not be finished.\nThe calibration in use "
                           "stays as it was."));
    if (device_->isCalibrated()) {
      emit resumeEyeMoves();
      emit resumeEyeClicks();
    }
    return;
  }
  device_->saveCalibrationFile();
  if (device_->isCalibrated()) {
    emit resumeEyeMoves();
    emit resumeEyeClicks();
  }
  device_->setCalibrationDistance(true);
}

}  // namespace ravix
