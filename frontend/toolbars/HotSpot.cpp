// The hot spot window: its settings, placement, hover, fading and painting.
#include "HotSpot.h"

#include <QCursor>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <QtDebug>
#include <algorithm>

#include "DesktopBlending.h"
#include "GazeWindow.h"
#include "HotSpotPainting.h"
#include "HotSpotSettings.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/QtWindowStanding.h"

namespace ravix {

// A hot spot lies partly beyond the screen edge. A window manager may move a window it manages
// back onto the screen whenever it is mapped (openbox did so when a hot spot came back after a
// calibration, and no gaze beyond the edge reached it any more), so the window manager is
// bypassed: the hot spot takes no input and needs nothing from it.
HotSpot::HotSpot(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint),
      opacityAnimation_(std::make_unique<QPropertyAnimation>(this, "opacity")),
      formCheck_(std::make_unique<QTimer>()) {
  setAttribute(Qt::WA_MouseTracking);
  setAttribute(Qt::WA_Hover);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  keepKeyboardFocusAway(*this);
  // Its own title, so that the program's windows are told apart from the hot spots around them.
  setWindowTitle(QStringLiteral("Ravix hot spot"));
  opacityAnimation_->setDuration(kFadeMs);
  formCheck_->setInterval(kFormCheckMs);
  connect(formCheck_.get(), &QTimer::timeout, this, [this] {
    if (desktopBlendsWindows() != translucent_) chooseForm();
    schedulePutBack();
  });
}

HotSpot::~HotSpot() {
  opacityAnimation_->stop();
  opacityAnimation_->disconnect();
}

void HotSpot::setCheckIntervalForTesting(int ms) { formCheck_->setInterval(ms); }

void HotSpot::setOnScreenPercent(double percent) {
  onScreenPercent_ = percent;
  if (baseOnScreenPercent_ == kUnset) baseOnScreenPercent_ = percent;
}

void HotSpot::setOpacity(qreal opacity) {
  opacity_ = opacity;
  refreshShape();
  update();
}

void HotSpot::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (!active) {
    setOpacity(0.0);
    hide();
    return;
  }
  setOpacity(1.0);
  if (!calibrationActive_) show();
}

bool HotSpot::isCalibrationHidden() const {
  return calibrationScreen_ != nullptr && calibrationScreen_->isHidden();
}

QRect HotSpot::outsideRect() const { return hotSpotOutsideRect(geometry(), referenceRect_, edge_); }

void HotSpot::artificialHover() {
  qDebug() << "void __thiscall HotSpot::artificialHover(void)";
  if (hovered_) return;
  hovered_ = true;
  emit hotSpotHover(this, link_, false);
}

void HotSpot::handleCalibrationActive(bool active) {
  qDebug() << "void __thiscall HotSpot::handleCalibrationActive(bool)" << active;
  calibrationActive_ = active;
  if (active) {
    hide();
  } else if (active_) {
    show();
  }
}

void HotSpot::readSettings() {
  qDebug() << "void __thiscall HotSpot::readSettings(void)" << objectName();
  const HotSpotSettings settings = readHotSpotSettings();
  rounded_ = settings.rounded;
  const std::optional<double> layoutPercent =
      baseOnScreenPercent_ == kUnset ? std::nullopt : std::optional(baseOnScreenPercent_);
  setOnScreenPercent(
      onScreenPercentFromSetting(settings.onScreenDepth, layoutPercent, onScreenPercent_));
  activationOffsetPix_ = settings.activationOffsetPix;
  toolbarColor_ = settings.toolbarColor;
  place(settings.screen);
  referenceRect_ = activationRect(settings.screen, activationOffsetPix_);
  update();
}

void HotSpot::updateUsingOnScreenPercent() {
  if (referenceRect_.isNull()) readSettings();
  place(referenceRect_);
}

void HotSpot::place(const QRect& reference) {
  const std::optional<HotSpotPlacement> placement = placeHotSpot(reference, shape());
  if (!placement) return;
  placedGeometry_ = placement->geometry;
  setGeometry(placement->geometry);
  onScreenFraction_ = placement->onScreenFraction;
  refreshShape();
}

HotSpotShape HotSpot::shape() const {
  HotSpotShape shape;
  shape.edge = edge_;
  shape.edgePercent = edgePercent_;
  shape.offScreenPercent = offScreenPercent_;
  shape.onScreenPercent = onScreenPercent_;
  shape.posPercent = posPercent_;
  return shape;
}

void HotSpot::fadeOut() { animateOpacity(0.0, QEasingCurve::OutCubic); }

void HotSpot::fadeIn() {
  if (!active_) return;
  animateOpacity(kTargetOpacity, QEasingCurve::InCubic);
  if (isHidden() && !calibrationActive_) {
    update();
    show();
  } else if (isVisible()) {
    chooseForm();
  }
}

void HotSpot::animateOpacity(qreal to, QEasingCurve::Type easing) {
  opacityAnimation_->stop();
  opacityAnimation_->setStartValue(opacity_);
  opacityAnimation_->setEndValue(to);
  opacityAnimation_->setEasingCurve(easing);
  opacityAnimation_->start();
}

bool HotSpot::connectToHub(QObject* hub) {
  if (hub == nullptr) return false;
  const bool hooked = connect(
      hub,
      SIGNAL(passOnHookUnMapped(QPoint, qreal, Hakmar_Event, VKeyCode, Hakmar_Action, Hakmar_Source,
                                Hakmar_Flags)),
      this, SLOT(handleHook(QPoint, qreal, Hakmar_Event, VKeyCode, Hakmar_Action, Hakmar_Source)));
  if (!hooked)
    qWarning() << objectName() << "gets no hook events: the hub has no passOnHookUnMapped";
  // The Hub says calibrationActive(true) when it launches a calibration and (false) when the
  // calibration screen has closed.
  if (hub->metaObject()->indexOfSignal("calibrationActive(bool)") < 0 ||
      !connect(hub, SIGNAL(calibrationActive(bool)), this, SLOT(handleCalibrationActive(bool)))) {
    qWarning() << objectName()
               << "stays shown during calibrations: the hub has no "
                  "calibrationActive(bool)";
  }
  return hooked;
}

bool HotSpot::connectToToolbar(QObject* bar) {
  if (bar == nullptr) return false;
  const bool hover =
      connect(this, SIGNAL(hotSpotHover(ravix::HotSpot*, QWidget*, bool)), bar,
              SLOT(handleHotSpotHover(ravix::HotSpot*, QWidget*, bool)), Qt::DirectConnection);
  const bool settings = connect(bar, SIGNAL(doReadSettings()), this, SLOT(readSettings()));
  if (!hover || !settings) {
    qWarning() << objectName() << "is not fully connected to" << bar->objectName()
               << "hover:" << hover << "settings:" << settings;
  }
  return hover && settings;
}

void HotSpot::handleHook(QPoint pos, qreal, Hakmar_Event, VKeyCode, Hakmar_Action,
                         Hakmar_Source source) {
  on_positionAndSource(pos, source);
}

void HotSpot::on_positionAndSource(QPoint pos, Hakmar_Source source) {
  if (!active_ || !isEnabled() || calibrationActive_) return;
  switch (hotSpotZone(pos, geometry(), referenceRect_)) {
    case HotSpotZone::Outside:
      clearMaskAndPoint();
      if (trace_) qCritical() << "---" << pos << geometry() << referenceRect_ << isVisible();
      return;
    case HotSpotZone::BeyondEdge:
      if (trace_) qCritical() << "...";
      if (hovered_) return;
      hovered_ = true;
      emit hotSpotHover(this, link_, source == HAKMAR_SOURCE_EYE);
      return;
    case HotSpotZone::OnScreen:
      cutTraceHole(pos - geometry().topLeft());
      return;
  }
}

void HotSpot::cutTraceHole(QPoint local) {
  if (local == maskPoint_) return;
  maskPoint_ = local;
  holeCut_ = true;
  refreshShape();
  update();
}

void HotSpot::clearMaskAndPoint() {
  if (maskPoint_ != QPoint(-1, -1)) {
    maskPoint_ = QPoint(-1, -1);
    holeCut_ = false;
    refreshShape();
    update();
  }
  hovered_ = false;
}

HotSpotLook HotSpot::currentLook() const {
  HotSpotLook look;
  look.rect = rect();
  look.edge = edge_;
  look.color = color_;
  look.opacity = opacity_;
  look.rounded = rounded_;
  look.onScreenFraction = onScreenFraction_;
  return look;
}

void HotSpot::chooseForm() {
  const bool translucent = desktopBlendsWindows();
  if (!formChosen_ || translucent != translucent_) {
    qDebug() << objectName()
             << (translucent ? "is drawn translucent: the desktop blends windows"
                             : "is drawn opaque in its shape: the desktop does not blend windows");
    translucent_ = translucent;
    formChosen_ = true;
  }
  refreshShape();
  update();
}

// Translucent, the window is masked only around the trace hole. Opaque, it is masked to the
// visible shape, less the hole, and to nothing while disabled (it paints nothing then). A mask that
// would be empty lies outside the window instead: an empty mask means none, which would show the
// whole window.
void HotSpot::refreshShape() {
  QRegion wanted;
  if (!translucent_) {
    const HotSpotLook look = currentLook();
    if (!opaqueLook_ || *opaqueLook_ != look || opaqueOver_ != toolbarColor_) {
      opaque_ = opaqueHotSpot(look, toolbarColor_);
      opaqueLook_ = look;
      opaqueOver_ = toolbarColor_;
    }
    if (isEnabled()) wanted = opaque_.shape;
  } else if (holeCut_) {
    wanted = QRegion(rect());
  }
  if (holeCut_) {
    const int half = kTraceHolePix / 2;
    wanted -=
        QRegion(QRect(maskPoint_.x() - half, maskPoint_.y() - half, kTraceHolePix, kTraceHolePix),
                QRegion::Ellipse);
  }
  if (translucent_ && !holeCut_) {
    if (!mask().isEmpty()) clearMask();
    return;
  }
  if (wanted.isEmpty()) wanted = QRegion(-1, -1, 1, 1);
  if (wanted != mask()) setMask(wanted);
}

void HotSpot::mouseMoveEvent(QMouseEvent* event) {
  on_positionAndSource(event->globalPosition().toPoint(), HAKMAR_SOURCE_MOUSE);
  QWidget::mouseMoveEvent(event);
}

void HotSpot::mousePressEvent(QMouseEvent* event) { QWidget::mousePressEvent(event); }

void HotSpot::mouseReleaseEvent(QMouseEvent* event) { QWidget::mouseReleaseEvent(event); }

void HotSpot::mouseDoubleClickEvent(QMouseEvent* event) { QWidget::mouseDoubleClickEvent(event); }

void HotSpot::enterEvent(QEnterEvent* event) {
  qDebug() << "void __thiscall HotSpot::enterEvent(class QEvent *)" << objectName()
           << "start hover!";
  QWidget::enterEvent(event);
}

void HotSpot::leaveEvent(QEvent* event) {
  qDebug() << "void __thiscall HotSpot::leaveEvent(class QEvent *)" << objectName();
  if (!geometry().contains(QCursor::pos())) clearMaskAndPoint();
  QWidget::leaveEvent(event);
}

void HotSpot::paintEvent(QPaintEvent*) {
  if (!isEnabled()) return;
  QPainter painter(this);
  if (translucent_) {
    paintHotSpot(painter, currentLook());
    return;
  }
  refreshShape();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, opaque_.picture);
}

void HotSpot::resizeEvent(QResizeEvent* event) {
  refreshShape();
  QWidget::resizeEvent(event);
}

void HotSpot::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) refreshShape();
  QWidget::changeEvent(event);
}

void HotSpot::showEvent(QShowEvent*) {
  exposedSinceShown_ = false;
  if (QWindow* window = windowHandle()) {
    window->removeEventFilter(this);
    window->installEventFilter(this);
  }
  chooseForm();
  formCheck_->start();
}

void HotSpot::moveEvent(QMoveEvent* event) {
  if (!placedGeometry_.isNull() && geometry() != placedGeometry_) schedulePutBack();
  QWidget::moveEvent(event);
}

bool HotSpot::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose) {
    if (windowHandle()->isExposed()) {
      exposedSinceShown_ = true;
    } else if (exposedSinceShown_) {
      schedulePutBack();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void HotSpot::schedulePutBack() {
  if (putBackScheduled_) return;
  putBackScheduled_ = true;
  // Not inside the event that told of the change: the window system is done with it first. A
  // program that moves the hot spot again and again is answered at most every kPutBackPauseMs,
  // never by a busy loop.
  const qint64 wait =
      lastPutBack_.isValid() ? std::max<qint64>(0, kPutBackPauseMs - lastPutBack_.elapsed()) : 0;
  QTimer::singleShot(static_cast<int>(wait), this, [this] {
    putBackScheduled_ = false;
    putBackIfDisturbed();
  });
}

void HotSpot::putBackIfDisturbed() {
  if (!isVisible()) return;  // hidden by Ravix (inactive, a calibration runs): nothing to do
  const std::uint32_t window = platform::existingWindowIdOf(*this);
  const platform::WindowStanding standing =
      window != 0 ? platform::qtWindowStanding(window) : platform::WindowStanding::Unknown;
  if (standing == platform::WindowStanding::Gone) {
    lastPutBack_.start();
    tellPutBack(QStringLiteral("destroyed the hot spot \"%1\""), QStringLiteral("made again"));
    makeWindowAgain();
    return;
  }
  const bool inAnotherWindow = standing == platform::WindowStanding::InAnotherWindow;
  const bool moved = !placedGeometry_.isNull() && geometry() != placedGeometry_;
  const bool unmapped =
      exposedSinceShown_ && windowHandle() != nullptr && !windowHandle()->isExposed();
  if (!inAnotherWindow && !moved && !unmapped) return;
  lastPutBack_.start();
  if (inAnotherWindow) {
    tellPutBack(QStringLiteral("put the hot spot \"%1\" into a window of its own"),
                QStringLiteral("put back on the desktop"));
  } else {
    tellPutBack(unmapped ? QStringLiteral("hid the hot spot \"%1\"")
                         : QStringLiteral("moved the hot spot \"%1\""),
                QStringLiteral("put back"));
  }
  // Taken back under the root window where Ravix placed it: the server maps it there again when
  // it was mapped.
  if (inAnotherWindow &&
      !platform::qtPutWindowOnDesktop(window, placedGeometry_.x(), placedGeometry_.y())) {
    qWarning().noquote() << QStringLiteral(
                                "The hot spot \"%1\" could not be taken back onto the "
                                "desktop; it is made again")
                                .arg(objectName());
    makeWindowAgain();
    return;
  }
  if (moved) setGeometry(placedGeometry_);
  if (unmapped) {
    // The toolkit still takes the window for shown: hiding it first makes it map it again.
    hide();
    show();
  }
}

void HotSpot::tellPutBack(const QString& done, const QString& answer) const {
  qWarning().noquote() << QStringLiteral(
                              "Another program %1; it is %2 in its place, as the person "
                              "needs it to use Ravix by gaze")
                              .arg(done.arg(objectName()), answer);
}

// The toolkit's window is gone from the server: the widget lets it go and shows itself in a new
// one, where it was placed, with its settings, shape and form.
void HotSpot::makeWindowAgain() {
  hide();
  destroy(true, true);
  setGeometry(placedGeometry_.isNull() ? geometry() : placedGeometry_);
  show();
}

void HotSpot::hideEvent(QHideEvent*) { formCheck_->stop(); }

void HotSpot::closeEvent(QCloseEvent* event) {
  if (!refuseOutsideClose(*this, *event)) QWidget::closeEvent(event);
}

}  // namespace ravix
