// Button scrolling: a short animated wheel scroll. A request of n lines, with w lines a wheel
// notch, turns the wheel n / w × 120 units (one notch is 120) over one second, in-out sine, after
// a pause (Scrolling/button_delay); the wheel is fed in small deltas, one per animation tick,
// whose sum is the whole amount. A further request on an axis that is still scrolling raises that
// scroll's end without a new pause; a request on the other axis starts that axis's own scroll.
//
// The two axes are the properties vScroll and hScroll: the running totals of wheel units of the
// current scroll on each axis. The Hub performs what this reports (wheelTurned) through the hook
// thread, and pauses and restores eye tracking around a scroll (started, finished).
//
// Owned by the Hub; GUI thread only (the animations tick on its event loop).
#pragma once

#include <QObject>
#include <QPointer>
#include <array>

#include "WheelLines.h"

class QPropertyAnimation;
class QSequentialAnimationGroup;

namespace ravix {

class SmoothScroll : public QObject {
  Q_OBJECT
  Q_PROPERTY(int vScroll READ vScroll WRITE setVScroll)
  Q_PROPERTY(int hScroll READ hScroll WRITE setHScroll)

 public:
  static constexpr int kDurationMs = 1000;
  // The most wheel units one scroll turns on an axis, either way: a thousand lines at one line a
  // notch. A request for more (a layout's LINES of 1e300, say) turns this many.
  static constexpr int kMaxWheelUnits = 1000 * kWheelUnitsPerNotch;

  explicit SmoothScroll(QObject* parent = nullptr);
  ~SmoothScroll() override;

  // Scrolls `lines` (positive: up or right) on `axis`, `wheelLines` lines a notch (kDefault-
  // WheelLines when not above 0), after `delayMs`. Emits started(axis) when the axis was idle;
  // raises the running scroll's end otherwise.
  void scroll(Qt::Orientation axis, double lines, int wheelLines, int delayMs);
  bool isRunning() const;
  bool isRunning(Qt::Orientation axis) const;
  // Ends a running scroll at once where it is: each running axis reports axisFinished, and then
  // finished() follows, as when a scroll ends by itself. Nothing when none runs.
  void stop();

  int vScroll() const { return total_[0]; }
  int hScroll() const { return total_[1]; }
  // Store the total and turn the wheel by its change.
  void setVScroll(int total) { setTotal(Qt::Vertical, total); }
  void setHScroll(int total) { setTotal(Qt::Horizontal, total); }

  // The wheel units `lines` make at `wheelLines` lines a notch, held within +-kMaxWheelUnits
  // (0 for a NaN).
  static int wheelUnits(double lines, int wheelLines);

 signals:
  // An idle axis was asked to scroll: its pause begins.
  void started(Qt::Orientation axis);
  // Turn the wheel of `axis` by `delta` units (positive up or right).
  void wheelTurned(Qt::Orientation axis, qreal delta);
  // The scroll of `axis` has ended (its total is back at 0).
  void axisFinished(Qt::Orientation axis);
  // Neither axis scrolls any longer.
  void finished();

 private:
  struct Axis {
    QSequentialAnimationGroup* group = nullptr;  // child: the pause, then the animation
    QPropertyAnimation* animation = nullptr;     // child of the group
  };
  static int index(Qt::Orientation axis) { return axis == Qt::Vertical ? 0 : 1; }
  Axis& axisFor(Qt::Orientation axis);
  void setTotal(Qt::Orientation axis, int total);
  void handleAxisStopped(Qt::Orientation axis);

  std::array<Axis, 2> axes_{};
  std::array<int, 2> total_{};
};

}  // namespace ravix
