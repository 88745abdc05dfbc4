// The Hub's scrolling: switching gaze scrolling (the overlay ScrollWidget) on and off, the stop
// that almost every Hub command runs first, the scrolling target and the cursor's parking place,
// and button scrolling (SmoothScroll) through the hook thread.
//
// A button scroll pauses eye tracking while the wheel turns and then puts it back as the person
// had it: a person who had paused eye tracking finds it still paused. Each axis's gaze wheel that
// the scroll started is stopped again when that axis ends.
#include <QDebug>
#include "Settings.h"
#include <cmath>

#include "Hub.h"
#include "RavixTriggerWidget.h"
#include "ScrollWidget.h"
#include "SettingsReader.h"
#include "SmoothScroll.h"
#include "WheelLines.h"

namespace ravix {
namespace {

constexpr double kButtonScrollLines = 10;
constexpr int kLockedState = 2;

}  // namespace

void Hub::createScrollWidget() {
  scrollWidget_ = std::make_unique<ScrollWidget>();
  scrollWidget_->setObjectName(QStringLiteral("ScrollWidget"));
  scrollWidget_->setFrameSource([this](quint32 window) { return windowFrame(window); });
}

void Hub::connectScrollWidget() {
  ScrollWidget* overlay = scrollWidget_.get();
  HakmarThread* hooks = hooks_.get();
  connect(this, &Hub::passOnHookToScrollWidget, overlay, &ScrollWidget::handleHook);
  connect(overlay, &ScrollWidget::doKeyStroke, this, &Hub::performKeyStrokes);
  // The hook thread's object lives on this thread: its slots run in the order they are asked
  // for, so a hide's resume never overtakes the pause of a button scroll that follows it.
  connect(overlay, &ScrollWidget::doMouseScroll, hooks, &HakmarThread::doMouseScroll);
  connect(overlay, &ScrollWidget::doMouseHScroll, hooks, &HakmarThread::doMouseHScroll);
  connect(overlay, &ScrollWidget::doMouseMove, hooks, &HakmarThread::doMouseMove);
  connect(overlay, qOverload<Hakmar_Action, QPoint>(&ScrollWidget::doAction), hooks,
          qOverload<Hakmar_Action, QPoint>(&HakmarThread::doAction));
  connect(overlay, qOverload<Hakmar_Action>(&ScrollWidget::doAction), hooks,
          qOverload<Hakmar_Action>(&HakmarThread::doAction));
  connect(overlay, &ScrollWidget::pauseKeyboardClicks, hooks, &HakmarThread::pauseKeyboardClicks);
  connect(overlay, &ScrollWidget::resumeKeyboardClicks, hooks, &HakmarThread::resumeKeyboardClicks);
  connect(overlay, &ScrollWidget::pauseEyeMoves, hooks, &HakmarThread::pauseEyeTrackingMovement);
  connect(overlay, &ScrollWidget::resumeEyeMoves, this, &Hub::handleScrollWidgetResumeEyeMoves);
  connect(overlay, &ScrollWidget::allowClicksOnProcess, hooks,
          &HakmarThread::setClicksOnThisProcess);
  if (toolbars_) {
    connect(overlay, &ScrollWidget::isScrolling, toolbars_.get(), &ToolbarManager::isScrolling);
    connect(overlay, &ScrollWidget::isHScrolling, toolbars_.get(), &ToolbarManager::isHScrolling);
    toolbars_->setScrollOverlay(overlay->control());
  }
}

void Hub::handleScrollWidgetResumeEyeMoves() {
  if (hooks_ && !hooks_->isEyeTrackingPaused()) hooks_->resumeEyeTrackingMovement();
}

// ---- Gaze scrolling ----

void Hub::stopScrolling() {
  if (!scrollWidget_ || !scrollWidget_->isVisible()) return;
  scrollWidget_->setVerticalScrolling(false);
  scrollWidget_->setHorizontalScrolling(false);
  scrollWidget_->hide();
}

void Hub::startScrolling() {
  qDebug() << "void __thiscall Hub::startScrolling(void)";
  if (scrollWidget_) scrollWidget_->setVerticalScrolling(true);
}

void Hub::startHScrolling() {
  if (scrollWidget_) scrollWidget_->setVerticalScrolling(true);
}

void Hub::startAllScrolling() {
  if (scrollWidget_) scrollWidget_->setVerticalScrolling(true);
}

void Hub::toggleScrolling() {
  if (!scrollWidget_) return;
  const bool off = scrollWidget_->scrollMode() == ScrollOverlayControl::kVertical;
  scrollWidget_->setHorizontalScrolling(false);
  scrollWidget_->setVerticalScrolling(!off);
}

void Hub::toggleHScrolling() {
  if (!scrollWidget_) return;
  const bool off = scrollWidget_->scrollMode() == ScrollOverlayControl::kHorizontal;
  scrollWidget_->setHorizontalScrolling(!off);
  scrollWidget_->setVerticalScrolling(false);
}

void Hub::toggleAllScrolling() {
  if (!scrollWidget_) return;
  const bool on = scrollWidget_->scrollMode() != ScrollOverlayControl::kBoth;
  scrollWidget_->setHorizontalScrolling(on);
  scrollWidget_->setVerticalScrolling(on);
}

void Hub::doScroll(bool on) {
  qDebug() << "void __thiscall Hub::doScroll(bool)" << on << "error! should not be called";
}

void Hub::doHScroll(bool on) {
  qDebug() << "void __thiscall Hub::doHScroll(bool)" << on << "error! should not be called";
}

void Hub::doSetScrollingTarget() {
  if (scrollWidget_ && scrollWidget_->isVisible()) {
    // The switches stay as they are: the overlay comes back once the target is chosen.
    scrollTargetPending_ = true;
    scrollWidget_->hide();
  }
  qDebug() << "void __thiscall Hub::doSetScrollingTarget(void)";
  hooks_->enqueueAction(kHakmarPrimaryQueue, DO_CUSTOM_ACTION_3, true);
}

void Hub::toggleScrollWithTarget() {
  if (!scrollWidget_) return;
  if (scrollWidget_->isVisible()) {
    stopScrolling();
    return;
  }
  doSetScrollingTarget();
  qDebug() << "void __thiscall Hub::startScrolling(void)";
  scrollWidget_->setVerticalScrolling(true);
}

void Hub::handleHotSpotHover(HotSpot* hotSpot) {
  if (!hotSpot || !scrollWidget_ || !scrollWidget_->isVisible()) return;
  auto* leftClick =
      qobject_cast<RavixTriggerWidget*>(findToolbarButton(QStringLiteral("Left Click")));
  if (leftClick && leftClick->state() != kLockedState) stopScrolling();
}

// ---- Parking ----

QPoint Hub::parkingPosition() {
  if (scrollTargetPoint_ == QPoint(0, 0)) {
    scrollTargetPoint_ =
        readSetting(Settings(), QStringLiteral("Scrolling/parking_space")).toPoint();
  }
  const bool targetChosen = scrollTargetPoint_ != QPoint(-1, -1);
  std::optional<QRect> window;
  if (const platform::WindowId scrolled = scrollWindow(); scrolled != platform::kNoWindow) {
    window = windowFrame(scrolled);
    if (!window) {
      qCritical() << "GetWindowRect error: " << scrolled << " - the window's frame cannot be read";
    }
  }
  // The wheel turns the window under the cursor: a target elsewhere would scroll another window
  // than the person's (a point kept from an earlier run, say).
  if (targetChosen && (!window || window->contains(scrollTargetPoint_))) return scrollTargetPoint_;
  const QRect area = window.value_or(desktopRect_);
  return QPoint((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
}

void Hub::moveCursorToParkingPosition() { hooks_->doMouseMove(parkingPosition()); }

// ---- Button scrolling ----

int Hub::wheelScrollLines() {
  if (wheelScrollLines_ <= 0) wheelScrollLines_ = wheelLinesPerNotch();
  return wheelScrollLines_;
}

void Hub::smoothScroll(double lines, Qt::Orientation axis) {
  if (closing_ || !hooks_) return;
  stopScrolling();
  if (lastEventSource_ == HAKMAR_SOURCE_MOUSE) returnCursor_ = true;
  if (settings_.linesToJump > 0) lines = std::copysign(settings_.linesToJump, lines);
  if (!smoothScroll_) {
    smoothScroll_ = new SmoothScroll(this);
    connect(smoothScroll_, &SmoothScroll::wheelTurned, this,
            [this](Qt::Orientation turned, qreal delta) {
              if (!hooks_) return;
              turned == Qt::Vertical ? hooks_->doMouseScroll(delta) : hooks_->doMouseHScroll(delta);
            });
    connect(smoothScroll_, &SmoothScroll::axisFinished, this, &Hub::handleSmoothScrollAxisFinished);
    connect(smoothScroll_, &SmoothScroll::finished, this, &Hub::handleSmoothScrollFinished);
  }
  if (!smoothScroll_->isRunning()) {
    eyeTrackingPausedBeforeScroll_ = hooks_->isEyeTrackingPaused();
    hooks_->pauseEyeTracking();
    hooks_->pauseEyeTrackingClicking();
    hooks_->pauseEyeTrackingMovement();
  }
  if (!smoothScroll_->isRunning(axis)) {
    hooks_->doAction(axis == Qt::Vertical ? DO_V_WHEEL_SCROLL_START : DO_H_WHEEL_SCROLL_START,
                     parkingPosition());
  }
  const double delaySeconds =
      readDoubleSetting(Settings(), QStringLiteral("Scrolling/button_delay"));
  smoothScroll_->scroll(axis, lines, wheelScrollLines(), int(std::lround(delaySeconds * 1000)));
}

void Hub::handleSmoothScrollAxisFinished(Qt::Orientation axis) {
  if (!hooks_) return;
  hooks_->doAction(axis == Qt::Vertical ? DO_V_WHEEL_SCROLL_STOP : DO_H_WHEEL_SCROLL_STOP);
}

void Hub::handleSmoothScrollFinished() {
  qDebug() << "void __thiscall Hub::handleSmoothScrollStateChange(enum "
              "QAbstractAnimation::State,enum QAbstractAnimation::State)";
  if (!hooks_) return;
  if (!eyeTrackingPausedBeforeScroll_) {
    hooks_->resumeEyeTracking();
    hooks_->resumeEyeTrackingClicking();
    hooks_->resumeEyeTrackingMovement();
  }
  if (returnCursor_) {
    hooks_->doMouseMove(savedCursorPoint_);
    returnCursor_ = false;
  }
}

void Hub::doSmoothScroll(qreal lines) { smoothScroll(lines, Qt::Vertical); }
void Hub::doSmoothHScroll(qreal lines) { smoothScroll(lines, Qt::Horizontal); }
void Hub::doScrollUp() { smoothScroll(kButtonScrollLines, Qt::Vertical); }
void Hub::doScrollDown() { smoothScroll(-kButtonScrollLines, Qt::Vertical); }
void Hub::doScrollLeft() { smoothScroll(-kButtonScrollLines, Qt::Horizontal); }
void Hub::doScrollRight() { smoothScroll(kButtonScrollLines, Qt::Horizontal); }

}  // namespace ravix
