// The animated button scroll, one animation group per axis.
#include "SmoothScroll.h"

#include <QEasingCurve>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <algorithm>
#include <cmath>

namespace ravix {

SmoothScroll::SmoothScroll(QObject* parent) : QObject(parent) {}

SmoothScroll::~SmoothScroll() {
  // The groups are children: stop them before they go, so no tick reaches a half-gone object.
  for (Axis& axis : axes_) {
    if (axis.group) {
      axis.group->disconnect(this);
      axis.group->stop();
    }
  }
}

namespace {

// `units` held within +-kMaxWheelUnits: no sum of two requests overflows an int.
int boundedWheelUnits(double units) {
  // std::clamp passes a NaN through and converting a NaN to int is undefined, so a NaN becomes 0
  // first; infinities clamp to the bound like any other large value.
  if (std::isnan(units)) return 0;
  return static_cast<int>(std::clamp(units, double(-SmoothScroll::kMaxWheelUnits),
                                     double(SmoothScroll::kMaxWheelUnits)));
}

}  // namespace

int SmoothScroll::wheelUnits(double lines, int wheelLines) {
  // A notch of 0 or fewer lines would divide by zero or flip the direction, so it falls back to
  // the default.
  const int notchLines = wheelLines > 0 ? wheelLines : kDefaultWheelLines;
  // The cast truncates toward zero: 10 lines at 3 a notch give 10 / 3 × 120 = 400 units, and 2
  // lines give 80.
  return boundedWheelUnits(lines / notchLines * kWheelUnitsPerNotch);
}

SmoothScroll::Axis& SmoothScroll::axisFor(Qt::Orientation orientation) {
  Axis& axis = axes_[index(orientation)];
  if (axis.group) return axis;
  // Built once per axis and reused by every later scroll; the animation writes vScroll or hScroll,
  // whose setter turns each new total into a wheel delta.
  axis.group = new QSequentialAnimationGroup(this);
  // A zero-length pause sits at index 0 as the slot whose duration scroll() sets before each
  // start.
  axis.group->addPause(0);
  axis.animation =
      new QPropertyAnimation(this, orientation == Qt::Vertical ? "vScroll" : "hScroll", axis.group);
  axis.animation->setDuration(kDurationMs);
  axis.animation->setEasingCurve(QEasingCurve::InOutSine);
  axis.group->addAnimation(axis.animation);
  connect(axis.group, &QAbstractAnimation::finished, this,
          [this, orientation] { handleAxisStopped(orientation); });
  return axis;
}

void SmoothScroll::scroll(Qt::Orientation orientation, double lines, int wheelLines, int delayMs) {
  Axis& axis = axisFor(orientation);
  const int units = wheelUnits(lines, wheelLines);
  // The group is Running during its pause too, so a request then also only raises the end. A
  // raised end makes the next tick's total jump toward it; setTotal emits the difference, so the
  // deltas still sum to the end, e.g. -400 then -800.
  if (axis.group->state() == QAbstractAnimation::Running) {
    axis.animation->setEndValue(
        boundedWheelUnits(double(axis.animation->endValue().toInt()) + units));
    return;
  }
  if (auto* pause = qobject_cast<QPauseAnimation*>(axis.group->animationAt(0))) {
    pause->setDuration(std::max(0, delayMs));
  }
  axis.animation->setStartValue(0);
  axis.animation->setEndValue(units);
  total_[index(orientation)] = 0;
  emit started(orientation);
  axis.group->start();
}

bool SmoothScroll::isRunning(Qt::Orientation orientation) const {
  const Axis& axis = axes_[index(orientation)];
  return axis.group && axis.group->state() == QAbstractAnimation::Running;
}

void SmoothScroll::stop() {
  const bool wasRunning = isRunning();
  for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
    if (!isRunning(orientation)) continue;
    // stop() does not say finished(): the axis's end is reported here.
    axisFor(orientation).group->stop();
    total_[index(orientation)] = 0;
    emit axisFinished(orientation);
  }
  if (wasRunning) emit finished();
}

bool SmoothScroll::isRunning() const {
  return isRunning(Qt::Vertical) || isRunning(Qt::Horizontal);
}

void SmoothScroll::setTotal(Qt::Orientation orientation, int total) {
  int& held = total_[index(orientation)];
  // Each tick's delta is the change since the last total: totals 0, 12, 40 give deltas 12 and 28,
  // and a tick that leaves the total unchanged emits nothing.
  const int delta = total - held;
  held = total;
  if (delta != 0) emit wheelTurned(orientation, delta);
}

void SmoothScroll::handleAxisStopped(Qt::Orientation orientation) {
  total_[index(orientation)] = 0;
  emit axisFinished(orientation);
  if (!isRunning()) emit finished();
}

}  // namespace ravix
