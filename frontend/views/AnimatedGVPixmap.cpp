// The animated picture item of the front end's graphics scenes (see AnimatedGVPixmap.h).
#include "AnimatedGVPixmap.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <cmath>

namespace ravix {
namespace {

constexpr bool kFadeAlso = true;

int durationMs(qreal duration) {
  if (!std::isfinite(duration) || duration <= 0) return 0;
  return static_cast<int>(duration);
}

// Sets `animation` to run from its property's current value to `end`.
void aim(QPropertyAnimation* animation, const QVariant& end, int ms, const QEasingCurve& curve) {
  animation->stop();
  animation->setStartValue(animation->targetObject()->property(animation->propertyName()));
  animation->setEndValue(end);
  animation->setDuration(ms);
  animation->setEasingCurve(curve);
}

}  // namespace

AnimatedGVPixmap::AnimatedGVPixmap(QGraphicsItem* parent)
    : QObject(nullptr),
      QGraphicsPixmapItem(parent),
      fadeAndRotate_(std::make_unique<QParallelAnimationGroup>()),
      fadeAndSlide_(std::make_unique<QParallelAnimationGroup>()) {
  // The groups take over the animations. An animation belongs to one group at a time, so the
  // opacity animation, added to both, ends up in the fade-and-slide group only; rotations are
  // not animated, so the fade-and-rotate group never runs.
  opacityAnimation_ = new QPropertyAnimation(this, "opacity");
  rotationAnimation_ = new QPropertyAnimation(this, "rotation");
  positionAnimation_ = new QPropertyAnimation(this, "pos");
  fadeAndRotate_->addAnimation(opacityAnimation_);
  fadeAndRotate_->addAnimation(rotationAnimation_);
  fadeAndSlide_->addAnimation(opacityAnimation_);
  fadeAndSlide_->addAnimation(positionAnimation_);
}

AnimatedGVPixmap::~AnimatedGVPixmap() {
  // The animations go here, while the picture item they write to is still whole.
  fadeAndSlide_->stop();
  fadeAndRotate_->stop();
  opacityAnimation_->stop();
  positionAnimation_->stop();
  rotationAnimation_->stop();
}

bool AnimatedGVPixmap::isAnimating() const {
  for (const QAbstractAnimation* animation :
       {static_cast<const QAbstractAnimation*>(fadeAndSlide_.get()),
        static_cast<const QAbstractAnimation*>(fadeAndRotate_.get()),
        static_cast<const QAbstractAnimation*>(opacityAnimation_),
        static_cast<const QAbstractAnimation*>(positionAnimation_),
        static_cast<const QAbstractAnimation*>(rotationAnimation_)}) {
    if (animation->state() != QAbstractAnimation::Stopped) return true;
  }
  return false;
}

void AnimatedGVPixmap::runGroupMembersAlone() {
  if (fadeAndSlide_->state() == QAbstractAnimation::Stopped) return;
  const int remainingMs = fadeAndSlide_->duration() - fadeAndSlide_->currentTime();
  fadeAndSlide_->stop();
  for (QPropertyAnimation* animation : {opacityAnimation_, positionAnimation_}) {
    aim(animation, animation->endValue(), remainingMs, animation->easingCurve());
    animation->start();
  }
}

void AnimatedGVPixmap::fade(qreal duration, qreal endOpacity, QEasingCurve ecurve) {
  runGroupMembersAlone();
  aim(opacityAnimation_, endOpacity, durationMs(duration), ecurve);
  opacityAnimation_->start();
}

void AnimatedGVPixmap::rotateOut(qreal, Qt::Corner, QEasingCurve, bool) {}
void AnimatedGVPixmap::rotateOut(qreal duration, Qt::Corner c, QEasingCurve ecurve) {
  rotateOut(duration, c, ecurve, kFadeAlso);
}
void AnimatedGVPixmap::rotateOut(qreal duration, Qt::Corner c) {
  rotateOut(duration, c, QEasingCurve::OutCirc, kFadeAlso);
}

void AnimatedGVPixmap::rotateIn(qreal, Qt::Corner, QEasingCurve, bool) {}
void AnimatedGVPixmap::rotateIn(qreal duration, Qt::Corner c, QEasingCurve ecurve) {
  rotateIn(duration, c, ecurve, kFadeAlso);
}
void AnimatedGVPixmap::rotateIn(qreal duration, Qt::Corner c) {
  rotateIn(duration, c, QEasingCurve::InCirc, kFadeAlso);
}

void AnimatedGVPixmap::slide(qreal duration, QPointF pos, QEasingCurve ecurve, bool fade_also) {
  const int ms = durationMs(duration);
  if (!fade_also) {
    runGroupMembersAlone();
    aim(positionAnimation_, pos, ms, ecurve);
    positionAnimation_->start();
    return;
  }
  fadeAndSlide_->stop();
  aim(positionAnimation_, pos, ms, ecurve);
  aim(opacityAnimation_, 1.0 - opacity(), ms, ecurve);
  fadeAndSlide_->start();
}

void AnimatedGVPixmap::slide(qreal duration, QPointF pos, QEasingCurve ecurve) {
  slide(duration, pos, ecurve, kFadeAlso);
}

void AnimatedGVPixmap::slide(qreal duration, QPointF pos) {
  slide(duration, pos, QEasingCurve::InOutCirc, kFadeAlso);
}

}  // namespace ravix
