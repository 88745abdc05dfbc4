// A picture in a graphics scene that moves and fades by animation: the tips panels slide their
// pages in and out with it, the calibration screen shows its pictures through it. Its position,
// opacity, rotation and the item's other geometry are Qt properties, so any QPropertyAnimation
// can drive them too.
//
// Animations: `fade` runs the opacity alone; `slide` runs the position alone or, with fade_also,
// the position and the opacity together (an item at opacity o goes to 1 - o, so an opaque item
// fades out while it moves and a transparent one fades in). A call while an animation runs
// restarts what it drives from the item's current values; what the call does not drive carries
// on to its own end. `rotateIn` and `rotateOut` accept their arguments and change nothing.
// Durations are in milliseconds; a negative or non-finite one counts as 0 (the value is set at
// once when the animation starts).
//
// Ownership: the item owns its animations; they stop and go with it, before the picture does,
// so an animation never writes to a half-destroyed item. Threads: GUI thread only.
#pragma once

#include <QEasingCurve>
#include <QGraphicsPixmapItem>
#include <QObject>
#include <QPointF>
#include <memory>

class QParallelAnimationGroup;
class QPropertyAnimation;

namespace ravix {

class AnimatedGVPixmap : public QObject, public QGraphicsPixmapItem {
  Q_OBJECT
  Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
  Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
  Q_PROPERTY(bool visible READ isVisible WRITE setVisible)
  Q_PROPERTY(QPointF pos READ pos WRITE setPos)
  Q_PROPERTY(qreal x READ x WRITE setX)
  Q_PROPERTY(qreal y READ y WRITE setY)
  // The stacking value.
  Q_PROPERTY(qreal z READ zValue WRITE setZValue)
  Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
  Q_PROPERTY(qreal scale READ scale WRITE setScale)
  Q_PROPERTY(QPointF transformOriginPoint READ transformOriginPoint WRITE setTransformOriginPoint)

 public:
  // An item with no picture (set it with setPixmap), below `parent` or in no scene.
  explicit AnimatedGVPixmap(QGraphicsItem* parent = nullptr);
  ~AnimatedGVPixmap() override;

  AnimatedGVPixmap(const AnimatedGVPixmap&) = delete;
  AnimatedGVPixmap& operator=(const AnimatedGVPixmap&) = delete;

  // Whether any of the item's animations is running.
  bool isAnimating() const;

 signals:
  // Declared for the item's users; the item itself never emits it.
  void slideFinished();

 public slots:
  // Fades from the current opacity to `endOpacity`.
  void fade(qreal duration, qreal endOpacity, QEasingCurve ecurve);
  void rotateOut(qreal duration, Qt::Corner c, QEasingCurve ecurve, bool fade_also);
  void rotateOut(qreal duration, Qt::Corner c, QEasingCurve ecurve);
  void rotateOut(qreal duration, Qt::Corner c);
  void rotateIn(qreal duration, Qt::Corner c, QEasingCurve ecurve, bool fade_also);
  void rotateIn(qreal duration, Qt::Corner c, QEasingCurve ecurve);
  void rotateIn(qreal duration, Qt::Corner c);
  // Moves from the current position to `pos`; with `fade_also` the opacity o goes to 1 - o
  // over the same time with the same curve. Shorter forms: InOutCirc, with fading.
  void slide(qreal duration, QPointF pos, QEasingCurve ecurve, bool fade_also);
  void slide(qreal duration, QPointF pos, QEasingCurve ecurve);
  void slide(qreal duration, QPointF pos);

 private:
  // Stops the fade-and-slide group when it runs and lets its two animations carry on alone to
  // their ends over the group's remaining time, so one of them can be restarted by itself.
  void runGroupMembersAlone();

  // Declared before the animations' pointers: the groups own the animations.
  std::unique_ptr<QParallelAnimationGroup> fadeAndRotate_;
  std::unique_ptr<QParallelAnimationGroup> fadeAndSlide_;
  QPropertyAnimation* opacityAnimation_ = nullptr;
  QPropertyAnimation* rotationAnimation_ = nullptr;
  QPropertyAnimation* positionAnimation_ = nullptr;
};

}  // namespace ravix
