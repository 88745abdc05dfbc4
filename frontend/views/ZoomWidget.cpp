// The zoom click's magnifier overlay (see ZoomWidget.h).
#include "ZoomWidget.h"

#include <QDebug>
#include <QEasingCurve>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimerEvent>
#include <QWindow>
#include <cmath>

#include "ProgramFiles.h"
#include "ScreenRect.h"

namespace ravix {
namespace {

// This is the side length of the drawn fallback cursor, in pixels.
constexpr int kCursorImageSize = 32;

// A cross-hair in a ring, for when the cursor's picture is missing.
QPixmap drawnCursor() {
  // The ring is inset 4 px from each edge, and both lines span the full 32 px and cross at 16.
  QPixmap cursor(kCursorImageSize, kCursorImageSize);
  cursor.fill(Qt::transparent);
  QPainter painter(&cursor);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(255, 131, 0), 3));
  painter.drawEllipse(QRectF(4, 4, kCursorImageSize - 8, kCursorImageSize - 8));
  painter.setPen(QPen(Qt::black, 1));
  const int mid = kCursorImageSize / 2;
  painter.drawLine(mid, 0, mid, kCursorImageSize);
  painter.drawLine(0, mid, kCursorImageSize, mid);
  return cursor;
}

// QRect's right() is left+width-1, so a rect at left 10 and width 20 gives (10+29)/2 = 19.
int centreX(const QRect& r) { return (r.left() + r.right()) / 2; }
int centreY(const QRect& r) { return (r.top() + r.bottom()) / 2; }

}  // namespace

// Both animations drive the pixScale property. The show animation raises the overlay when it ends,
// and the hide animation hides it.
ZoomWidget::ZoomWidget(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      showAnimation_(new QPropertyAnimation(this, "pixScale", this)),
      hideAnimation_(new QPropertyAnimation(this, "pixScale", this)) {
  setObjectName(QStringLiteral("ZoomWidget"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  showAnimation_->setDuration(kInitialAnimationMs);
  showAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
  hideAnimation_->setDuration(kInitialAnimationMs);
  connect(showAnimation_, &QPropertyAnimation::finished, this, &QWidget::raise);
  connect(hideAnimation_, &QPropertyAnimation::finished, this, &ZoomWidget::widgetHide);

  // If the cursor picture cannot be loaded, the drawn cross-hair is used instead.
  cursorImage_ = loadProgramPicture(QString::fromLatin1(kCursorImagePath));
  if (cursorImage_.isNull()) cursorImage_ = drawnCursor();

  // The timer is single-shot, and each delayedEndZoomTimerStart emission restarts its interval.
  // Only a pause of kDelayedEndMs without a new restart reaches endZoom.
  delayedEndTimer_.setSingleShot(true);
  delayedEndTimer_.setInterval(kDelayedEndMs);
  connect(this, &ZoomWidget::delayedEndZoomTimerStart, &delayedEndTimer_,
          qOverload<>(&QTimer::start));
  connect(&delayedEndTimer_, &QTimer::timeout, this, &ZoomWidget::endZoom);
  // The window is kept out of window previews by being a frameless tool window; there is no
  // separate exclusion to ask for.
}

ZoomWidget::~ZoomWidget() = default;

// The time is 500 ms per overlay width of horizontal travel plus 500 ms per overlay height of
// vertical travel. For example, on a 1000x800 overlay, centres 200 px apart across and 400 px
// apart down give 500*(0.2+0.5) = 350 ms. A zero-size overlay gives 0.
int ZoomWidget::animationMs(const QRect& origin, const QRect& zoom, QSize overlay) {
  if (overlay.width() <= 0 || overlay.height() <= 0) return 0;
  const double dx = std::abs(centreX(zoom) - centreX(origin));
  const double dy = std::abs(centreY(zoom) - centreY(origin));
  return static_cast<int>(500.0 * (dy / overlay.height() + dx / overlay.width()));
}

// The scale is the ratio of the widths. A zero-width origin gives 0 instead of dividing by zero.
double ZoomWidget::scaleOf(const QRect& origin, const QRect& zoom) {
  if (origin.width() <= 0) return 0;
  return double(zoom.width()) / origin.width();
}

int ZoomWidget::animationDurationMs() const { return showAnimation_->duration(); }

// A null picture or an empty rectangle is refused. A running zoom is ended at once, and its
// pending finished signal is sent before the new picture is taken.
void ZoomWidget::startZoom(std::unique_ptr<QPixmap> image, QRect origin, QRect zoom) {
  if (!image || image->isNull() || origin.isEmpty() || zoom.isEmpty()) {
    qWarning() << "  Zoom not started: no picture or an empty rectangle" << origin << zoom;
    return;
  }
  if (phase_ != Phase::Hidden) widgetHide();
  flushPendingFinish();

  image_ = std::move(image);
  // Both rects are held in overlay coordinates for painting. zoomGlobal_ keeps the desktop one for
  // handleHook's test.
  originRect_ = QRect(mapFromGlobal(origin.topLeft()), origin.size());
  zoomRect_ = QRect(mapFromGlobal(zoom.topLeft()), zoom.size());
  zoomGlobal_ = zoom;
  const int durationMs = animationMs(originRect_, zoomRect_, size());
  showAnimation_->setDuration(durationMs);
  hideAnimation_->setDuration(durationMs);
  scale_ = scaleOf(originRect_, zoomRect_);
  // The cursor scales with the zoom. For example, a 32-px cursor at scale 3 gives a half size of
  // 48.
  cursorHalfSize_ = static_cast<int>((cursorImage_.width() / 2) * scale_);
  cursorInside_ = false;
  phase_ = Phase::Open;

  showAnimation_->setStartValue(originRect_);
  showAnimation_->setEndValue(zoomRect_);
  showAnimation_->start();
  show();
  raise();
}

// Without animation the overlay hides at once. With animation it shrinks back using InBack easing,
// while escapeZoom uses InOutCubic.
void ZoomWidget::finishZoom(bool animated) {
  if (phase_ == Phase::Hidden) return;
  if (!animated) {
    widgetHide();
    return;
  }
  endAnimated(QEasingCurve::InBack);
}

void ZoomWidget::escapeZoom() { endAnimated(QEasingCurve::InOutCubic); }

void ZoomWidget::endAnimated(int easing) {
  // Only an open zoom can start closing, so a second end request during the close is ignored.
  if (phase_ != Phase::Open) return;
  phase_ = Phase::Closing;
  delayedEndTimer_.stop();
  showAnimation_->stop();
  hideAnimation_->setEasingCurve(QEasingCurve::Type(easing));
  // The hide animation reverses the show animation, running from the magnified rect back to the
  // origin.
  hideAnimation_->setStartValue(zoomRect_);
  hideAnimation_->setEndValue(originRect_);
  hideAnimation_->start();
}

// release drops the picture, so the repaint draws only the shade before the overlay is hidden.
void ZoomWidget::widgetHide() {
  if (phase_ == Phase::Hidden) return;
  release();
  repaint();
  hide();
}

// finishedHideAnimation is held back by kFinishedDelayMs. A timer that is already pending is not
// restarted.
void ZoomWidget::release() {
  phase_ = Phase::Hidden;
  showAnimation_->stop();
  hideAnimation_->stop();
  delayedEndTimer_.stop();
  image_.reset();
  cursorInside_ = false;
  if (hideTimerId_ == 0) hideTimerId_ = startTimer(kFinishedDelayMs);
}

void ZoomWidget::flushPendingFinish() {
  if (hideTimerId_ == 0) return;
  killTimer(hideTimerId_);
  hideTimerId_ = 0;
  emit finishedHideAnimation();
}

// Only the delayed-finish timer is handled here, and other timers go to QWidget.
void ZoomWidget::timerEvent(QTimerEvent* event) {
  if (event->timerId() != hideTimerId_) {
    QWidget::timerEvent(event);
    return;
  }
  flushPendingFinish();
}

// Spontaneous hides come from the window system and leave the zoom state alone.
void ZoomWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hidden from outside (the window closed, the program ending): the zoom ends all the same.
  if (!event->spontaneous() && phase_ != Phase::Hidden) release();
}

// When the delayed end timer fires, a cursor inside the magnified area finishes the zoom, and a
// cursor outside escapes it.
void ZoomWidget::endZoom() {
  if (phase_ != Phase::Open) return;
  if (cursorInside_) {
    emit triggerFinishZoom();
  } else {
    emit triggerEscapeZoom();
  }
}

// The cursor's place is tracked on every event while the zoom is open. An action inside the
// magnified area restarts the delayed end. An action outside escapes the zoom, unless it is on
// this process over a widget in the ignore list.
void ZoomWidget::handleHook(QPoint pos, qreal progress, Hakmar_Event /*eventType*/,
                            VKeyCode /*keyCode*/, Hakmar_Action action, Hakmar_Source /*source*/,
                            Hakmar_Flags flags) {
  if (action == DO_CUSTOM_ACTION_2) {
    qCritical() << "Zoom Widget got a Do_Zoom???";
    return;
  }
  if (!isVisible() || phase_ != Phase::Open) return;
  // Inside or outside is decided on the desktop, as the hook library maps the click, so it holds
  // even before the window system has placed the overlay.
  cursorInside_ = zoomGlobal_.contains(pos, true);
  if (cursorInside_) cursorPoint_ = mapFromGlobal(pos);
  // Events with no action or no progress only move the drawn cursor.
  if (action == HAKMAR_NO_ACTION || progress == kHakmarProgressNone) return;
  if (cursorInside_) {
    emit delayedEndZoomTimerStart();
    return;
  }
  if ((flags & HAKMAR_FLAG_ON_THIS_PROCESS) != 0 && isOnIgnoredWidget(pos)) return;
  qCritical() << "ZOOM OUT on action " << action << progress;
  emit triggerEscapeZoom();
}

// Widgets that have been deleted (null QPointer) or are hidden never block an escape.
bool ZoomWidget::isOnIgnoredWidget(QPoint globalPos) const {
  for (const QPointer<QWidget>& widget : ignoreList_) {
    if (!widget || !widget->isVisible()) continue;
    if (screenRectOf(*widget).contains(globalPos)) return true;
  }
  return false;
}

// The same widget may be added twice. Each removal takes out only the first match.
void ZoomWidget::addToIgnoreZoomList(QWidget* widget) {
  if (widget == nullptr) {
    qCritical() << "Null pointer RavixWidget?!?";
    return;
  }
  ignoreList_.append(widget);
}

void ZoomWidget::removeFromIgnoreZoomList(QWidget* widget) {
  if (widget == nullptr) {
    qCritical() << "Null pointer RavixWidget?!?";
    return;
  }
  const qsizetype at = ignoreList_.indexOf(widget);
  if (at < 0) {
    qCritical() << "Unable to find" << Qt::hex << reinterpret_cast<quintptr>(widget);
    return;
  }
  ignoreList_.removeAt(at);
}

// This setter is called at each animation step and repaints at once.
void ZoomWidget::setPixScale(QRect rect) {
  pixScale_ = rect;
  repaint();
}

// The flag is reset on each show, so the first paint after it applies the input pass-through
// again.
void ZoomWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  inputLetThrough_ = false;
}

void ZoomWidget::letInputThrough() {
  // The click the overlay magnifies lands on the window below it. The window system takes this
  // from a window that is already on the screen (a flag set before is not passed on), so it is
  // set again at the first paint after each show.
  inputLetThrough_ = true;
  QWindow* window = windowHandle();
  if (window == nullptr) return;
  // Clearing the flag and then setting it makes the flag change, so it is sent for the window that
  // is now on screen.
  window->setFlag(Qt::WindowTransparentForInput, false);
  window->setFlag(Qt::WindowTransparentForInput, true);
}

// The darkened shade covers everything but the origin rect. The picture is then drawn at the
// animated rect, and the cursor as a square centred on cursorPoint_. Every kRaiseEveryPaints
// paints with a picture, the overlay is raised again.
void ZoomWidget::paintEvent(QPaintEvent* /*event*/) {
  if (!inputLetThrough_) letInputThrough();
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setOpacity(0.7);
  QPainterPath shade;  // odd-even fill: the origin rectangle stays clear
  shade.addRect(rect());
  shade.addRect(originRect_);
  painter.setBrush(QBrush(Qt::darkGray, Qt::SolidPattern));
  painter.drawPath(shade);
  if (!image_) return;
  painter.setOpacity(1);
  painter.setBrush(Qt::NoBrush);
  painter.drawPixmap(pixScale_, *image_);
  if (cursorInside_) {
    const QPoint half(cursorHalfSize_, cursorHalfSize_);
    painter.drawPixmap(QRect(cursorPoint_ - half, QSize(2 * cursorHalfSize_, 2 * cursorHalfSize_)),
                       cursorImage_);
  }
  if (++paintsWithPicture_ % kRaiseEveryPaints == 0) raise();
}

}  // namespace ravix
