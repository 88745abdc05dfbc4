// The up-down arrows that the settings pages put beside a read-only value text or a list: two
// small arrow buttons that report each press as a proposed change (delta), the way the pages'
// stepping rule (StepSpinValue) expects it. User-interface thread only.
#pragma once

#include <QWidget>

class QToolButton;

namespace vistrel {

class UpDownControl : public QWidget {
  Q_OBJECT

 public:
  // Horizontal: left and right arrows; the right arrow reports -1 (the value grows), the left
  // arrow +1. Vertical: up and down arrows; the up arrow reports -1, the down arrow +1.
  UpDownControl(Qt::Orientation orientation, QWidget* parent = nullptr);

  // The arrow that reports -1 (right or up) and the one that reports +1 (left or down).
  QToolButton* increaseArrow() const { return increase_; }
  QToolButton* decreaseArrow() const { return decrease_; }

 signals:
  // One press (or one auto-repeat) of an arrow.
  void deltaPos(int delta);

 private:
  QToolButton* increase_ = nullptr;
  QToolButton* decrease_ = nullptr;
};

}  // namespace vistrel
