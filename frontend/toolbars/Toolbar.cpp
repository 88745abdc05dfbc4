// The screen-edge toolbar window: its tab, hook filtering, slides, lock and painting.
//
// On Windows the window was also kept out of the desktop's peek preview; X11 has no such
// preview, so nothing is done for it here.
#include "Toolbar.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QHideEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTimer>
#include <QtDebug>
#include <algorithm>
#include <cmath>

#include "ActionWidgets.h"
#include "GazeWindow.h"
#include "HookProgress.h"
#include "HotSpot.h"
#include "RavixToolbarRow.h"
#include "RavixToolbarTab.h"
#include "RavixWidget.h"
#include "ScreenRect.h"
#include "ToolbarPlacement.h"
#include "ToolbarRowIcon.h"

namespace ravix {
namespace {

constexpr qreal kProgressGazeLeft = -999.0;
// Without a slide, how long after it appears a toolbar's place is given again: a window manager
// may place a window as it maps it, where a slide would have carried it on afterwards.
constexpr int kPlaceAgainMs[] = {0, 150, 400};

bool hasWorkingButton(const RavixToolbarRow& row, bool eyeTrackerPresent) {
  for (const RavixWidget* button : row.getWidgets()) {
    if (eyeTrackerPresent || !button->needsEyeTracker()) return true;
  }
  return false;
}

}  // namespace

Toolbar::Toolbar(QWidget* parent)
    // Out of the window manager's hands, like its hot spot: a managed window that takes no focus
    // stays hidden while the desktop is shown, and the toolbar must come over the desktop too.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint) {
  qDebug() << "__thiscall Toolbar::Toolbar(class QWidget *)";
  setAttribute(Qt::WA_Hover);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setMouseTracking(true);
  // A toolbar that slid in and took the focus would take the key strokes its buttons send.
  keepKeyboardFocusAway(*this);

  hoverTimer_ = new QTimer(this);
  hoverTimer_->setSingleShot(true);
  hoverTimer_->setInterval(1000);
  delayHideTimer_ = new QTimer(this);
  delayHideTimer_->setSingleShot(true);
  delayHideTimer_->setInterval(kDelayHideMs);

  connect(this, &Toolbar::startDelayHideTimer, delayHideTimer_, qOverload<>(&QTimer::start));
  connect(delayHideTimer_, &QTimer::timeout, this, qOverload<>(&Toolbar::animateHide));
  connect(hoverTimer_, &QTimer::timeout, this, &Toolbar::handleHoverTimeout);
  connect(this, &Toolbar::hoverTimerGo, this, &Toolbar::startHoverTimer);
  connect(this, &Toolbar::hoverTimerStop, this, &Toolbar::stopHoverTimer);

  showAnimation_ = new QPropertyAnimation(this, "pos", this);
  showAnimation_->setDuration(kShowAnimationMs);
  showAnimation_->setEasingCurve(QEasingCurve::OutCubic);
  hideAnimation_ = new QPropertyAnimation(this, "pos", this);
  hideAnimation_->setDuration(kHideAnimationMs);
  hideAnimation_->setEasingCurve(QEasingCurve::InCubic);
  connect(showAnimation_, &QPropertyAnimation::finished, this, &Toolbar::finishedToolbarAnimation);
  connect(hideAnimation_, &QPropertyAnimation::finished, this, [this] {
    finishedToolbarAnimation();
    finishHide();
  });

  ownLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  ownLayout_->setSpacing(0);
  ownLayout_->setAlignment(Qt::AlignCenter);
  ownLayout_->setContentsMargins(0, 0, 0, 0);
  ownLayout_->setSizeConstraint(QLayout::SetNoConstraint);
}

Toolbar::~Toolbar() {
  qDebug() << "__thiscall Toolbar::~Toolbar(void)";
  releaseTab();
}

void Toolbar::releaseTab() {
  // The tab is the manager's: give it back rather than delete it with this window.
  QWidget* shown = link_.data();
  if (!shown || shown->parent() != this) return;
  disconnect(shown, nullptr, this, nullptr);
  ownLayout_->removeWidget(shown);
  shown->setParent(nullptr);
}

QString Toolbar::toolbarName(int index, const QString& hotSpotName) {
  return QStringLiteral("TB_%1_%2").arg(index).arg(hotSpotName.mid(3));
}

// ---- Set-up ----

void Toolbar::setInsertDock(bool insert) {
  qDebug() << "void __thiscall Toolbar::setInsertDock(bool)"
           << "insert:" << insert;
  insertDock_ = insert;
  placeRowIconColumn();
}

void Toolbar::setOrientation(QBoxLayout::Direction direction) {
  qDebug() << "void __thiscall Toolbar::setOrientation(enum QBoxLayout::Direction)"
           << "orient:" << direction;
  insertDock_ = direction == QBoxLayout::LeftToRight;
  orientation_ = direction;
  if (RavixToolbarTab* shown = tab()) {
    shown->setOrientation(direction);
    placeRowIconColumn();
  }
}

void Toolbar::setHotspot(HotSpot* spot) {
  qDebug() << "void __thiscall Toolbar::setHotspot(class HotSpot *)"
           << "Spot:" << (spot ? spot->objectName() : QString());
  hotSpot_ = spot;
}

HotSpot* Toolbar::hotSpot() const { return hotSpot_.data(); }

void Toolbar::setBarColor(const QColor& color) {
  qDebug() << "void __thiscall Toolbar::setBarColor(class QColor)"
           << "Color:" << color;
  barColor_ = color;
}

void Toolbar::setRowIconSize(QSize size) {
  qDebug() << "void __thiscall Toolbar::setRowIconSize(class QSize)"
           << "Size:" << size;
  rowIconSize_ = size;
  adjustSize();
}

void Toolbar::setZoomWidgets(const QList<RavixWidget*>* widgets) {
  qDebug() << "void __thiscall Toolbar::setZoomWidgets(class QList<class RavixWidget *> *)"
           << "numWidget:" << (widgets ? widgets->size() : 0);
  zoomWidgets_ = widgets;
}

void Toolbar::setLink(QWidget* tabWidget) {
  qDebug() << "void __thiscall Toolbar::setLink(class QWidget *)"
           << "link:" << (tabWidget ? tabWidget->objectName() : QString());
  link_ = tabWidget;
  RavixToolbarTab* shown = tab();
  if (!shown) return;
  shown->setOrientation(orientation_);
  connect(shown, &RavixToolbarTab::sizeChange, this, &Toolbar::adjustSize);
  placeRowIconColumn();
  ownLayout_->addWidget(shown);
  setEyeTrackerPresent(eyeTrackerPresent_);
}

QWidget* Toolbar::link() const { return link_.data(); }

RavixToolbarTab* Toolbar::tab() const { return qobject_cast<RavixToolbarTab*>(link_.data()); }

void Toolbar::placeRowIconColumn() {
  RavixToolbarTab* shown = tab();
  if (!shown) return;
  QBoxLayout* icons = shown->rowIconLayout();
  QBoxLayout* rows = shown->mainLayout();
  if (!icons || !rows) return;
  const int at = rows->indexOf(icons);
  if (at >= 0) rows->takeAt(at);
  if (insertDock_) {
    qDebug() << "  INSERT";
    rows->insertLayout(0, icons);
  } else {
    qDebug() << "  ADD";
    rows->addLayout(icons);
  }
}

void Toolbar::setScreenRect(const QRect& rect) { screenRect_ = rect; }

void Toolbar::setColor(const QColor& color) {
  baseColor_ = color;
  update();
}

qreal Toolbar::opacity() const {
  qDebug() << "double __thiscall Toolbar::opacity(void)";
  return opacity_;
}

void Toolbar::setOpacity(qreal percent) {
  if (percent == opacity_) return;
  opacity_ = percent;
  repaint();
}

int Toolbar::hoverTimerIntervalMs() const { return hoverTimer_->interval(); }

bool Toolbar::hoverTimerActive() const { return hoverTimer_->isActive(); }

void Toolbar::setEyeTrackerPresent(bool present) {
  eyeTrackerPresent_ = present;
  RavixToolbarTab* shown = tab();
  if (!shown) return;
  for (RavixToolbarRow* row : shown->getRows()) {
    for (RavixWidget* button : row->getWidgets()) {
      if (button->needsEyeTracker()) button->setVisible(present);
    }
  }
  updateRowVisibility();
}

bool Toolbar::updateRowVisibility() {
  RavixToolbarTab* shown = tab();
  if (!shown) return false;
  bool anyOnScreen = false;
  for (RavixToolbarRow* row : shown->getRows()) {
    const bool belongs = row->isDefined() && hasWorkingButton(*row, eyeTrackerPresent_);
    row->setVisible(belongs && !row->isFolded());
    if (ToolbarRowIcon* icon = row->getRowIcon()) icon->setVisible(belongs);
    anyOnScreen = anyOnScreen || belongs;
  }
  return anyOnScreen;
}

bool Toolbar::pointOnWidgets(QPoint point, const QList<RavixWidget*>& widgets) {
  for (const RavixWidget* widget : widgets) {
    if (!widget || !widget->isVisible()) continue;
    if (screenRectOf(*widget).contains(point)) return true;
  }
  return false;
}

// ---- Slots ----

void Toolbar::setEnabled(bool enabled) {
  if (QWidget* shown = link_.data()) shown->setEnabled(enabled);
  QWidget::setEnabled(enabled);
}

void Toolbar::setLock(bool lockOn) {
  locked_ = lockOn;
  if (!locked_) return;
  stopHoverTimer();
  delayHideTimer_->stop();
  // A lock that comes while the toolbar slides out keeps it: it slides back in.
  if (hideAnimation_->state() == QAbstractAnimation::Running) {
    hideAnimation_->stop();
    animating_ = false;
    slideIn();
  }
}

void Toolbar::adjustSize() {
  clearMask();
  // The tab's size hint is cached in this window's layout: a row folded or resized a moment ago
  // must count.
  if (QWidget* shown = link_.data()) shown->updateGeometry();
  ownLayout_->invalidate();
  // The window takes the whole size its tab asks for, up to the screen. (Qt's own adjustment
  // keeps a window to two thirds of the screen, which squeezed a long row's buttons into cells
  // smaller than the buttons, so that they overlapped.)
  QSize wanted = sizeHint();
  if (screenRect_.isValid()) wanted = wanted.boundedTo(screenRect_.size());
  if (wanted.isValid()) resize(wanted);
}

void Toolbar::handleHoverTimeout() {
  if (isVisible() && !spotFlag_ && !locked_ && !animating_) hideNow(false);
}

void Toolbar::handleHotSpotHover(HotSpot* spot) {
  if (spot && spot == hotSpot_) {
    if (!isEnabled()) return;
    if (hideAnimation_->state() == QAbstractAnimation::Running) {
      // Looked at again while sliding out: slide back in, under a gaze resting beyond the edge.
      hideAnimation_->stop();
      animating_ = false;
      holdClicksWhereTheGazeRests();
      slideIn();
      return;
    }
    show();
    return;
  }
  if (!animating_ && !locked_) hideNow(false);
}

void Toolbar::animateHide(bool overrideLock) {
  if ((locked_ && !overrideLock) || animating_) return;
  hideNow(overrideLock);
}

void Toolbar::hideNow(bool overrideLock) {
  hidingPastLock_ = overrideLock;
  stopHoverTimer();
  if (!isVisible() || pos() == hiddenPos_ || !animationEnabled_) {
    finishHide();
  } else {
    hideAnimation_->setStartValue(pos());
    hideAnimation_->setEndValue(hiddenPos_);
    animating_ = true;
    hideAnimation_->start();
  }
  if (HotSpot* spot = hotSpot_.data()) spot->fadeIn();
}

void Toolbar::finishHide() {
  // The lock is asked again at the end of the slide: a lock set meanwhile keeps the toolbar.
  if (locked_ && !hidingPastLock_) {
    if (isVisible()) slideIn();
    return;
  }
  hide();
  hidingPastLock_ = false;
  // The next look beyond the edge opens the toolbar again, wherever the gaze went meanwhile.
  if (HotSpot* spot = hotSpot_.data()) spot->forgetHover();
}

void Toolbar::slideIn() {
  // A slide-out that turns back has already brought the hot spot out (hideNow), and the hot spot
  // stands above the toolbar: left there, it would cover the row the gaze is on.
  if (HotSpot* spot = hotSpot_.data()) spot->hide();
  if (!animationEnabled_) {
    QWidget::move(shownPos_);
    return;
  }
  showAnimation_->setStartValue(pos());
  showAnimation_->setEndValue(shownPos_);
  animating_ = true;
  showAnimation_->start();
}

void Toolbar::handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                         Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags) {
  const bool gaze = source == HAKMAR_SOURCE_EYE && !leaving_;
  // Asked on every gaze event, also while hidden or sliding: a gesture judged where it rests
  // only once the toolbar stands, and one that completes while it slides selects nothing.
  const GestureOrigin::Passed gesture =
      gaze ? gestureOrigin_.pass(progress, action, gazeTargetAt(pos))
           : GestureOrigin::Passed{action};
  // A new gesture, or the end of one, forgets where the last one rested.
  if (gaze && ((progress == kProgressGestureStart && action != HAKMAR_NO_ACTION) ||
               progress == kHakmarProgressEnded)) {
    restedWhileHeld_ = HAKMAR_NO_ACTION;
  }
  if (gaze) {
    lastGaze_ = pos;
    // The gaze point beyond the edge that brought the toolbar out reaches the hot spot before
    // this window: the hold moves there. A first gaze on the screen (the toolbar was opened
    // another way) leaves the hold where it was.
    if (holdAtNextGaze_ && screenRect_.isValid() && !screenRect_.contains(pos)) {
      holdClicksAt(pos, slideInHoldDistancePix());
    }
    holdAtNextGaze_ = false;
    // A gaze that leaves the held place while the toolbar slides in ends the hold as well.
    if (clickHold_.isHolding()) clickHoldLetsGazeThrough(pos);
  }
  if (animating_) return;
  if (HotSpot* spot = hotSpot_.data()) spotFlag_ = spot->stateFlag();
  const bool onThisProcess = (flags & HAKMAR_FLAG_ON_THIS_PROCESS) != 0;
  if (eventType != HAKMAR_EVENT_MOVE && action != HAKMAR_NO_ACTION &&
      progress != kProgressGestureStart &&
      (!onThisProcess || !zoomWidgets_ || !pointOnWidgets(pos, *zoomWidgets_))) {
    emit gotClickEvent();
  }
  if (!isVisible()) return;
  // A key or switch the person presses acts at once; the pointer and the gaze wait.
  const bool heldSource = source == HAKMAR_SOURCE_EYE || source == HAKMAR_SOURCE_MOUSE;
  const bool clickThrough = leaving_ || !heldSource ||
                            (source == HAKMAR_SOURCE_EYE ? clickHoldLetsGazeThrough(pos)
                                                         : clickHoldLetsPointerThrough(pos));
  if (geometry().contains(pos) || spotFlag_) {
    if (!leaving_) lastLook_ = pos;
    if (gesture.action != action) {
      qDebug() << "  a dwell or blink that rested elsewhere only looks" << pos;
    }
    emit hoverTimerStop();
    // The gesture came to rest on a button: it is armed there, as by a gesture begun on it; if
    // the clicks there were held then, once the hold lets the gaze through, before it completes.
    const Hakmar_Action restsOn =
        gesture.restsOn != HAKMAR_NO_ACTION ? gesture.restsOn : restedWhileHeld_;
    restedWhileHeld_ = clickThrough ? HAKMAR_NO_ACTION : restsOn;
    if (clickThrough && restsOn != HAKMAR_NO_ACTION) {
      emit passOnHook(pos, kProgressGestureStart, eventType, keyCode, restsOn, source);
    }
    emit passOnHook(pos, progress, eventType, keyCode,
                    clickThrough ? gesture.action : HAKMAR_NO_ACTION, source);
    return;
  }
  emit passOnHook(QPoint(0, 0), kProgressGazeLeft, HAKMAR_EVENT_MOVE, VKeyCode{}, HAKMAR_NO_ACTION,
                  HAKMAR_SOURCE_NONE);
  if (eventType == HAKMAR_EVENT_GAZE_LOST) {
    emit hoverTimerStop();
  } else {
    emit hoverTimerGo();
  }
}

void Toolbar::holdClicksUntilGazeMoves(int distancePix) { holdClicksAt(lastLook_, distancePix); }

int Toolbar::slideInHoldDistancePix() const {
  int side = 0;
  if (const RavixToolbarTab* shown = tab()) {
    for (const RavixToolbarRow* row : shown->getRows()) {
      for (const RavixWidget* button : row->getWidgets()) {
        side = std::max({side, button->width(), button->height()});
      }
    }
  }
  return std::max(1, side / 2);
}

void Toolbar::holdClicksWhereTheGazeRests() {
  if (lastGaze_) holdClicksAt(*lastGaze_, slideInHoldDistancePix());
  holdAtNextGaze_ = true;
}

void Toolbar::holdClicksAt(QPoint point, int distancePix) {
  clickHold_.holdAt(point, distancePix);
  qApp->installEventFilter(this);
}

bool Toolbar::clickHoldLetsGazeThrough(QPoint pos) { return clickHold_.letsClickThrough(pos); }

bool Toolbar::clickHoldLetsPointerThrough(QPoint pos) {
  return clickHold_.letsClickThrough(pos, [this](QPoint point) { return onScreen(point); });
}

QPoint Toolbar::onScreen(QPoint pos) const {
  if (!screenRect_.isValid()) return pos;
  return {std::clamp(pos.x(), screenRect_.left(), screenRect_.right()),
          std::clamp(pos.y(), screenRect_.top(), screenRect_.bottom())};
}

GazeTarget Toolbar::gazeTargetAt(QPoint pos) const {
  if (animating_) return std::nullopt;
  if (!isVisible() || !geometry().contains(pos)) return nullptr;
  for (const QWidget* under = childAt(mapFromGlobal(pos)); under && under != this;
       under = under->parentWidget()) {
    if (qobject_cast<const RavixWidget*>(under) || qobject_cast<const ToolbarRowIcon*>(under)) {
      return under;
    }
  }
  return nullptr;
}

bool Toolbar::eventFilter(QObject* watched, QEvent* event) {
  if (!clickHold_.isHolding()) {
    qApp->removeEventFilter(this);
    return false;
  }
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return false;
  }
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
  if (clickHoldLetsPointerThrough(at)) return false;
  qDebug() << "  a click where the gaze rested as the toolbar came only looks" << at;
  return true;
}

void Toolbar::finishedToolbarAnimation() { animating_ = false; }

void Toolbar::move(QPoint hidden, QPoint shown, bool /*animate*/) {
  shownRect_ = QRect(shown, size());
  showAnimation_->setStartValue(hidden);
  showAnimation_->setEndValue(shown);
  hideAnimation_->setStartValue(shown);
  hideAnimation_->setEndValue(hidden);
  QWidget::move(shown);
  hiddenPos_ = hidden;
  shownPos_ = shown;
}

void Toolbar::setAnimation(bool animate) {
  qDebug() << "void __thiscall Toolbar::setAnimation(bool)"
           << "animate:" << animate;
  animationEnabled_ = animate;
}

void Toolbar::startHoverTimer() {
  if (!hoverTimer_->isActive() && !locked_) hoverTimer_->start();
}

void Toolbar::stopHoverTimer() {
  if (hoverTimer_->isActive()) hoverTimer_->stop();
}

void Toolbar::setAutoHideTime(qreal inTime) {
  qDebug() << "void __thiscall Toolbar::setAutoHideTime(double)"
           << "inTime:" << inTime;
  autoHideTimeS_ = inTime;
  // A value that no millisecond count can hold (not a number, negative, beyond a day) counts
  // as no wait rather than an undefined one.
  const bool usable = std::isfinite(inTime) && inTime >= 0.0 && inTime <= 86400.0;
  hoverTimer_->setInterval(usable ? static_cast<int>(inTime * 1000.0) : 0);
}

void Toolbar::showEyeTrackingPaused(bool paused) {
  QWidget* shown = link_.data();
  if (!shown) return;
  for (auto* button : shown->findChildren<RavixPausePlayActionWidget*>()) {
    button->showPaused(paused);
  }
}

// ---- Events ----

void Toolbar::enterEvent(QEnterEvent* event) {
  qDebug() << "void __thiscall Toolbar::enterEvent(class QEvent *)" << objectName();
  QWidget::enterEvent(event);
}

void Toolbar::leaveEvent(QEvent* event) {
  qDebug() << "void __thiscall Toolbar::leaveEvent(class QEvent *)" << objectName();
  const QScopedValueRollback leaving(leaving_, true);
  handleHook(QPoint(0, 0), 0.0, HAKMAR_EVENT_MOVE, VKeyCode{}, HAKMAR_NO_ACTION,
             HAKMAR_SOURCE_MOUSE, HAKMAR_FLAG_NONE);
  QWidget::leaveEvent(event);
}

void Toolbar::moveEvent(QMoveEvent* event) { event->accept(); }

void Toolbar::resizeEvent(QResizeEvent* event) {
  clearMask();
  QWidget::resizeEvent(event);
  recentre();
}

void Toolbar::recentre() {
  HotSpot* spot = hotSpot_.data();
  if (!spot) return;
  const auto positions =
      toolbarPositions(spot->edge(), size(), screenRect_, spot->geometry().center());
  if (!positions) return;
  if (!animating_) {
    move(positions->hidden, positions->shown, false);
    return;
  }
  // A sliding toolbar finishes its slide at the new place.
  hiddenPos_ = positions->hidden;
  shownPos_ = positions->shown;
  shownRect_ = QRect(shownPos_, size());
  if (showAnimation_->state() == QAbstractAnimation::Running) {
    showAnimation_->setEndValue(shownPos_);
  }
  if (hideAnimation_->state() == QAbstractAnimation::Running) {
    hideAnimation_->setEndValue(hiddenPos_);
  }
}

void Toolbar::showEvent(QShowEvent* event) {
  if (!isEnabled()) {
    event->ignore();
    return;
  }
  // The gaze that opened the toolbar rests beyond the edge, where its first buttons come.
  holdClicksWhereTheGazeRests();
  if (animationEnabled_) {
    showAnimation_->setStartValue(hiddenPos_);
    showAnimation_->setEndValue(shownPos_);
    QWidget::move(hiddenPos_);
    animating_ = true;
    showAnimation_->start();
  } else {
    QWidget::move(shownPos_);
    for (const int delayMs : kPlaceAgainMs) {
      QTimer::singleShot(delayMs, this, [this] {
        if (isVisible() && !animating_ && !animationEnabled_ && pos() != shownPos_) {
          QWidget::move(shownPos_);
        }
      });
    }
  }
  if (HotSpot* spot = hotSpot_.data()) spot->hide();
  event->accept();
}

void Toolbar::closeEvent(QCloseEvent* event) {
  if (!refuseOutsideClose(*this, *event)) QWidget::closeEvent(event);
}

void Toolbar::hideEvent(QHideEvent* event) {
  if (locked_ && !hidingPastLock_) {
    event->ignore();
    return;
  }
  event->accept();
  clickHold_.release();
  holdAtNextGaze_ = false;
  HotSpot* spot = hotSpot_.data();
  if (spot && spot->isCalibrationHidden()) spot->show();
}

void Toolbar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect r = rect();
  const int w = std::max(1, r.width());
  const int h = std::max(1, r.height());
  const int iconW = rowIconSize_.width();
  const int iconH = rowIconSize_.height();
  const bool stacked = orientation_ == QBoxLayout::TopToBottom;

  QLinearGradient main;
  if (stacked) {
    const qreal y = (r.top() + r.bottom()) / 2;
    main = QLinearGradient(r.left() - 0.35 * iconW, y, r.right(), y);
    main.setColorAt(0.0, barColor_);
    main.setColorAt(std::clamp(1.35 * iconW / w, 0.0, 1.0), baseColor_);
  } else {
    const qreal x = (r.left() + r.right()) / 2;
    main = QLinearGradient(x, r.top() - 0.35 * iconH, x, r.bottom());
    main.setColorAt(0.0, barColor_);
    main.setColorAt(std::clamp(1.35 * iconH / h, 0.0, 1.0), baseColor_);
  }
  painter.setOpacity(opacity_ / 100.0);
  painter.setPen(Qt::NoPen);
  painter.fillRect(r, main);

  const RavixToolbarTab* shown = tab();
  if (!shown || shown->getRows().size() <= 1) return;
  QRect strip;
  QPointF from;
  QPointF to;
  if (stacked) {
    strip = insertDock_ ? QRect(r.left(), r.top(), r.width(), iconH)
                        : QRect(r.left(), r.bottom() - iconH, r.width(), iconH);
    const qreal x = (strip.left() + strip.right()) / 2;
    from = insertDock_ ? QPointF(x, strip.top()) : QPointF(x, strip.bottom());
    to = insertDock_ ? QPointF(x, strip.bottom()) : QPointF(x, strip.top());
  } else {
    strip = insertDock_ ? QRect(r.left(), r.top(), iconW, r.height())
                        : QRect(r.right() - iconW, r.top(), iconW, r.height());
    const qreal y = (strip.top() + strip.bottom()) / 2;
    from = insertDock_ ? QPointF(strip.left(), y) : QPointF(strip.right(), y);
    to = insertDock_ ? QPointF(strip.right(), y) : QPointF(strip.left(), y);
  }
  QLinearGradient dock(from, to);
  dock.setColorAt(0.0, barColor_);
  dock.setColorAt(0.9, baseColor_);
  painter.setOpacity(opacity_ / 300.0);
  painter.fillRect(strip, dock);
}

}  // namespace ravix
