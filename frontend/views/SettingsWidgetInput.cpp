// The setting editor's input: hook events and the mouse turned into highlighting, row
// selection, spinning of the wheel, arrow steps, apply and cancel.
#include <QCursor>
#include <QDebug>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QTimerEvent>

#include "SettingsWidget.h"

namespace ravix {
namespace {

// A hook event's progress that is not a selection, whatever its action.
constexpr qreal kNoSelectionProgress = -100.0;
// The progress a mouse click passes on as a selection.
constexpr qreal kMouseClickProgress = -300.0;

}  // namespace

// Turns hook events, mouse moves, leaving and clicks into calls to on_positionProgressAction,
// which takes a point in the parent's coordinates, maps it into the widget and then highlights,
// selects or handles a move over the open editor. A selection on a closed editor emits editMe; on
// an open one it picks a row, steps by the arrows, applies or cancels. Moves over the open wheel
// either spin it by gaze height or, before editing is allowed, mark hovered rows; elsewhere the
// offset settles toward 0, as it also does on the spin timer while the mouse is away. Row
// hit-tests use rowRects_ from the last paint.
void SettingsWidget::handleHook(QPoint pos, qreal progress, Hakmar_Event, VKeyCode,
                                Hakmar_Action action, Hakmar_Source) {
  on_positionProgressAction(pos, progress, action);
}

void SettingsWidget::on_clicked(QPoint pos) {
  qDebug() << "void __thiscall SettingsWidget::on_clicked(class QPoint)" << objectName();
  // The click position is widget-local and is mapped to the parent's coordinates;
  // kMouseClickProgress differs from kNoSelectionProgress, so the click selects whenever its
  // action is nonzero.
  on_positionProgressAction(mapToParent(pos), kMouseClickProgress, DO_LEFT_CLICK);
}

void SettingsWidget::mousePressEvent(QMouseEvent* event) {
  qDebug() << "void __thiscall SettingsWidget::mousePressEvent(class QMouseEvent *)"
           << objectName();
  event->accept();
}

void SettingsWidget::mouseReleaseEvent(QMouseEvent* event) {
  qDebug() << "void __thiscall SettingsWidget::mouseReleaseEvent(class QMouseEvent *)"
           << objectName();
  event->accept();
  // The click is reported on release, in widget coordinates.
  emit clicked(event->position().toPoint());
}

// Accepted and otherwise ignored, so a double click selects no more than its press and release do.
void SettingsWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void SettingsWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Action 0 never selects, so a move can only highlight, hover, spin or settle.
  on_positionProgressAction(mapToParent(event->position().toPoint()), 0.0,
                            static_cast<Hakmar_Action>(0));
  QWidget::mouseMoveEvent(event);
}

bool SettingsWidget::event(QEvent* event) {
  // ToolTip events are swallowed, so no tooltip is shown.
  if (event->type() == QEvent::ToolTip) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::Show) {
    // A verbose log says what each editor shows the person as it comes on the screen.
    qDebug().noquote() << "  " << settingName_ << "shows" << optionDisplayText(currentIndex_);
  }
  return QWidget::event(event);
}

void SettingsWidget::enterEvent(QEnterEvent* event) {
  qDebug() << "void __thiscall SettingsWidget::enterEvent(class QEvent *)";
  QWidget::enterEvent(event);
}

void SettingsWidget::leaveEvent(QEvent* event) {
  qDebug() << "void __thiscall SettingsWidget::leaveEvent(class QEvent *)";
  // The cursor is read globally and brought to parent coordinates like every other input, so
  // leaving updates highlight, hover and settling from where the cursor now is.
  on_positionProgressAction(mapToParent(mapFromGlobal(QCursor::pos())), 0.0,
                            static_cast<Hakmar_Action>(0));
  QWidget::leaveEvent(event);
}

void SettingsWidget::timerEvent(QTimerEvent* event) {
  if (event->timerId() != spinTimer_.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  // Settles only while the wheel can be spun and the mouse is elsewhere; under the mouse, moves
  // drive the settling instead.
  if (active_ && isOpen() && !testAttribute(Qt::WA_UnderMouse) && editAllowed_) settleStep();
}

void SettingsWidget::on_positionProgressAction(QPoint pos, qreal progress, Hakmar_Action action) {
  if (cleanedUp_) return;
  qreal newHighlight = 0.0;
  const QPoint q = mapFromParent(pos);
  const SettingsWidgetLayout layout = currentLayout();
  // The tile takes input only while it is nearly opaque, above 0.95.
  const bool onTile = layout.dialArea.contains(q) && tileOpacity_ > 0.95;
  if (active_ && (onTile || isOpen())) {
    newHighlight = 1.0;
    // Action 0 or kNoSelectionProgress makes the event a move, whatever else it carries.
    const bool selection = action != 0 && progress != kNoSelectionProgress;
    if (selection) {
      select(q, layout);
    } else if (isOpen()) {
      moveOnOpenEditor(q, layout);
    }
  } else {
    // Repaints only when a hover flag was actually set, while the offset keeps easing back.
    if (clearHoverFlags()) update();
    settleStep();
  }
  // highlight_ is 1 while active over the tile or open and 0 otherwise; only a change repaints.
  if (newHighlight != highlight_) {
    highlight_ = newHighlight;
    update();
  }
}

void SettingsWidget::select(const QPoint& q, const SettingsWidgetLayout& layout) {
  if (!isOpen()) {
    emit editMe(this);
    if (lockAnimation_) lockAnimation_->start();
    return;
  }
  // The wheel is tested first; without arrows it spans the arrow column, so that area selects
  // rows.
  if (layout.wheel.contains(q)) {
    const int index = rowIndexAt(q);
    // Selecting the current row again accepts it, another row in the list becomes current, and a
    // row showing no option (-1) does nothing.
    if (index == currentIndex_) {
      acceptCurrentRow();
    } else if (index >= 0) {
      currentIndex_ = index;
      update();
    }
    return;
  }
  if (layout.arrowColumn.contains(q) && showArrows_) {
    if (layout.doubleUp.contains(q)) {
      stepBy(-5);
    } else if (layout.up.contains(q)) {
      stepBy(-1);
    } else if (layout.down.contains(q)) {
      stepBy(1);
    } else if (layout.doubleDown.contains(q)) {
      stepBy(5);
    }
    return;
  }
  // Apply emits the same editMe as opening does.
  if (layout.apply.contains(q)) {
    emit editMe(this);
    return;
  }
  if (layout.cancel.contains(q)) on_cancel();
}

void SettingsWidget::moveOnOpenEditor(const QPoint& q, const SettingsWidgetLayout& layout) {
  clearHoverFlags();
  // Before editing is allowed the wheel only marks the row under the pointer, and the first such
  // move starts delayedEditTimer_ unless noDelay_ is set or it is already running.
  if (layout.wheel.contains(q) && !editAllowed_) {
    for (int k = 0; k < 5; ++k) rowHover_[k] = rowRects_[k].contains(q);
    if (!noDelay_ && delayedEditTimer_ && !delayedEditTimer_->isActive()) {
      qDebug() << "Starting Delayed Edit Timer";
      delayedEditTimer_->start();
    }
    update();
    return;
  }
  if (layout.wheel.contains(q)) {
    const QRect& a = layout.dialArea;
    const int band = a.height() / 5;
    // band is a fifth of the dial area's height: for a dial at 40 that is 160 high, y below 104 or
    // above 136 spins and the middle fifth settles.
    if (q.y() < a.y() + 2 * band || q.y() > a.y() + 3 * band) {
      spinByGaze(q.y(), a);
    } else {
      settleStep();
    }
    update();
    return;
  }
  // Outside the wheel the offset settles and only the buttons under the pointer are marked
  // hovered.
  settleStep();
  doubleUpHover_ = layout.doubleUp.contains(q);
  upHover_ = layout.up.contains(q);
  downHover_ = layout.down.contains(q);
  doubleDownHover_ = layout.doubleDown.contains(q);
  applyHover_ = layout.apply.contains(q);
  cancelHover_ = layout.cancel.contains(q);
  update();
}

void SettingsWidget::acceptCurrentRow() {
  if (editAllowed_) {
    emit editMe(this);
    return;
  }
  // Before editing is allowed, accepting turns editing on for a spinnable dial; the lock percent
  // goes to 0 either way.
  if (spinnableDial_) allowEdit();
  setLockPercent(0.0);
}

int SettingsWidget::rowIndexAt(const QPoint& q) const {
  for (int k = 0; k < 5; ++k) {
    if (!rowRects_[k].isValid() || !rowRects_[k].contains(q)) continue;
    // Row k shows option current + k - 2, so the middle row is the current one; the first valid
    // row under the point decides, and a row past either end of the list gives -1.
    const int index = currentIndex_ + k - 2;
    if (index >= 0 && index < options_.size()) return index;
    return -1;
  }
  return -1;
}

void SettingsWidget::stepBy(int steps) {
  // Arrow steps change only the index, clamped to the list; the spin offset stays as it is.
  currentIndex_ = steppedIndex(currentIndex_, steps, static_cast<int>(options_.size()));
  update();
}

void SettingsWidget::spinByGaze(int y, const QRect& dialArea) {
  const double speed = gazeSpinSpeed(y, dialArea, spinSpeed_);
  // The value of gazeClock_.restart() is taken as the milliseconds since the previous gaze sample.
  const qint64 elapsedMs = gazeClock_.restart();
  spinBy(gazeSpinDelta(elapsedMs, speed));
}

void SettingsWidget::spinBy(double delta) {
  WheelPosition position{currentIndex_, spinOffset_};
  // The members are written back only when spinWheel reports motion; a refused spin leaves index
  // and offset as they were.
  if (spinWheel(position, delta, static_cast<int>(options_.size()))) {
    currentIndex_ = position.index;
    spinOffset_ = position.offset;
  }
  update();
}

void SettingsWidget::settleStep() {
  WheelPosition position{currentIndex_, spinOffset_};
  // settleStep_ is the step per call; a positive step closes on 0 without passing it.
  if (settleWheel(position, settleStep_)) {
    spinOffset_ = position.offset;
    update();
  }
}

bool SettingsWidget::clearHoverFlags() {
  // Returns whether any flag was set before clearing, so callers can repaint only on a visible
  // change.
  bool any =
      doubleUpHover_ || upHover_ || downHover_ || doubleDownHover_ || applyHover_ || cancelHover_;
  for (bool& hovered : rowHover_) {
    any = any || hovered;
    hovered = false;
  }
  doubleUpHover_ = upHover_ = downHover_ = doubleDownHover_ = applyHover_ = cancelHover_ = false;
  return any;
}

}  // namespace ravix
