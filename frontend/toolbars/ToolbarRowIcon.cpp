// The row icon: hover sign, fold request and painting.
#include "ToolbarRowIcon.h"

#include <QPainter>
#include <QTimer>
#include <QtDebug>

#include "HookProgress.h"
#include "ProgramFiles.h"
#include "UnderPointer.h"

namespace ravix {
namespace {

// How long the gaze must stay on the icon before the plus or minus sign appears.
constexpr int kHoverSignMs = 500;

}  // namespace

// The plus and minus pictures are loaded once per icon; a failed load leaves a null pixmap, which
// paints nothing.
ToolbarRowIcon::ToolbarRowIcon(const QPixmap& icon, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      plusImage_(loadProgramPicture(QStringLiteral("./images/plus.png"))),
      minusImage_(loadProgramPicture(QStringLiteral("./images/minus.png"))) {
  setAttribute(Qt::WA_Hover);
  hoverTimer_ = new QTimer(this);
  hoverTimer_->setSingleShot(true);
  hoverTimer_->setInterval(kHoverSignMs);
  connect(hoverTimer_, &QTimer::timeout, this, &ToolbarRowIcon::handleHoverTimer);
  // The timer is started and stopped only through these signals; qOverload picks the argument-less
  // start, so the 500 ms interval set above is used.
  connect(this, &ToolbarRowIcon::startHoverTimer, hoverTimer_, qOverload<>(&QTimer::start));
  connect(this, &ToolbarRowIcon::stopHoverTimer, hoverTimer_, &QTimer::stop);
}

ToolbarRowIcon::~ToolbarRowIcon() {
  qDebug() << "Row deletion:" << objectName();
  emit stopHoverTimer();
}

void ToolbarRowIcon::handleHook(QPoint pos, qreal progress, Hakmar_Event /*eventType*/,
                                VKeyCode /*keyCode*/, Hakmar_Action action,
                                Hakmar_Source /*source*/) {
  const QPoint local = mapFromGlobal(pos);
  if (rect().contains(local) && isUnderPointer(*this)) {
    // QTimer::start restarts a running timer, so it is started only when idle and not yet hovered;
    // otherwise each gaze event within the 500 ms would push the sign back.
    if (!hovered_ && !hoverTimer_->isActive()) emit startHoverTimer();
    // Any action other than none selects the icon, except an event whose progress marks a
    // gesture's start, so a dwell or blink only just begun does not fold the row.
    if (action != HAKMAR_NO_ACTION && progress != kProgressGestureStart) emit selected(this);
    return;
  }
  // Only an icon that was hovered or counting is reset and repainted, so gaze events elsewhere on
  // the screen cost no repaint.
  if (hovered_ || hoverTimer_->isActive()) {
    hovered_ = false;
    emit stopHoverTimer();
    update();
  }
}

void ToolbarRowIcon::setOpacity(qreal inOpacity) {
  opacity_ = inOpacity;
  update();
}

void ToolbarRowIcon::setDrawnAsButton(bool asButton) {
  drawnAsButton_ = asButton;
  // The frame is loaded once, the first time it is needed; if BasicShape.png fails to load it
  // stays null and every later call loads all three again.
  if (asButton && basicShape_.isNull()) {
    basicShape_ = loadProgramPicture(QStringLiteral("./images/BasicShape.png"));
    whiteStroke_ = loadProgramPicture(QStringLiteral("./images/WhiteStroke.png"));
    bevelShadow_ = loadProgramPicture(QStringLiteral("./images/BevelShadow.png"));
  }
  update();
}

void ToolbarRowIcon::handleHoverTimer() {
  hovered_ = true;
  update();
}

// QWidget's default handlers ignore the event so it goes on to the parent; these empty overrides
// keep it here, and only the release selects, once per click.
void ToolbarRowIcon::mousePressEvent(QMouseEvent* /*event*/) {}
void ToolbarRowIcon::mouseDoubleClickEvent(QMouseEvent* /*event*/) {}
void ToolbarRowIcon::mouseReleaseEvent(QMouseEvent* /*event*/) { emit selected(this); }

void ToolbarRowIcon::enterEvent(QEnterEvent* event) {
  qDebug() << "void __thiscall ToolbarRowIcon::enterEvent(class QEvent *)" << objectName();
  // The mouse shows the sign at once, without the 500 ms wait of the gaze path.
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void ToolbarRowIcon::leaveEvent(QEvent* event) {
  qDebug() << "void __thiscall ToolbarRowIcon::leaveEvent(class QEvent *)" << objectName();
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

void ToolbarRowIcon::paintEvent(QPaintEvent* /*event*/) {
  const QRect r = rect();
  const int w = r.width();
  const int h = r.height();
  if (w <= 0 || h <= 0) return;  // nothing to draw into
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A hovered icon is painted fully opaque whatever its opacity.
  painter.setOpacity(hovered_ ? 1.0 : opacity_);
  if (drawnAsButton_) {
    // As a button draws itself: its shape and white rim, its picture inset by a 4.5th of its
    // side, its shadow over all.
    painter.drawPixmap(r, basicShape_);
    painter.drawPixmap(r, whiteStroke_);
    // For a side of 128 the inset is int(28.44) = 28, so the picture fills a 72 by 72 square from
    // (28, 28).
    const int insetX = int(w / 4.5);
    const int insetY = int(h / 4.5);
    painter.drawPixmap(r.adjusted(insetX, insetY, -insetX, -insetY), icon_);
    painter.drawPixmap(r, bevelShadow_);
  } else {
    // The leading icon fills the middle half: for 128 by 128 that is a 64 by 64 square from (32,
    // 32).
    painter.drawPixmap(QRect(r.left() + int(0.25 * w), r.top() + int(0.25 * h), w / 2, h / 2),
                       icon_);
  }
  // The corner starts at 65% of each side and is a quarter of it: for 128 it is 32 by 32 from (83,
  // 83).
  const QRect corner(r.left() + int(0.65 * w), r.top() + int(0.65 * h), w / 4, h / 4);
  if (subIconOn_ && subIcon_ != nullptr) painter.drawPixmap(corner, *subIcon_);
  if (hovered_) {
    painter.setOpacity(1.0);
    // Opacity of 1.0 or more shows the minus, anything lower the plus; the sign is drawn over the
    // sub-icon in the same corner.
    painter.drawPixmap(corner, opacity_ >= 1.0 ? minusImage_ : plusImage_);
  }
}

}  // namespace ravix
