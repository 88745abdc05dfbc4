// The dwell and click indicator: its ring, its fill over the dwell time and its painting.
#include "VisualIndicator.h"

#include <QDebug>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QResizeEvent>
#include "Settings.h"
#include <algorithm>
#include <climits>
#include <cmath>

#include "DesktopBlending.h"
#include "SettingsReader.h"

namespace ravix {

int VisualIndicator::fillMs(double dwellTimeSeconds, qreal from) {
  if (!(dwellTimeSeconds > 0)) return 0;
  const qreal start = std::clamp(from, qreal(0), kFullDwell);
  const double ms = dwellTimeSeconds * 1000.0 * (kFullDwell - start) / kFullDwell;
  return ms >= double(INT_MAX) ? INT_MAX : static_cast<int>(std::lround(ms));
}

VisualIndicator::VisualIndicator(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus),
      ringPen_(QBrush(Qt::green), kRingPenWidth),
      baseColor_(Qt::green),
      outlinePen_(Qt::black, 1),
      animation_(new QPropertyAnimation(this, "dwell", this)) {
  qDebug() << "__thiscall VisualIndicator::VisualIndicator(class QWidget *)";
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  animation_->setEasingCurve(QEasingCurve::Linear);
  connect(animation_, &QPropertyAnimation::finished, this, &VisualIndicator::reset);
  readSettings();
}

VisualIndicator::~VisualIndicator() {
  animation_->disconnect(this);
  animation_->stop();
}

void VisualIndicator::setDwell(qreal dwell) {
  dwell_ = dwell;
  updateShape();
  update();
}

void VisualIndicator::startDwell(qreal from) {
  animation_->stop();
  // A new dwell starts green, even when the last one's click came before its ring was full.
  clicked_ = false;
  const qreal start = std::clamp(from, qreal(0), kFullDwell);
  setDwell(start);
  show();
  animation_->setStartValue(start);
  animation_->setEndValue(kFullDwell);
  animation_->setDuration(fillMs(dwellTimeSeconds_, start));
  animation_->start();
}

void VisualIndicator::markClicked() { clicked_ = true; }

bool VisualIndicator::isFilling() const {
  return animation_->state() == QAbstractAnimation::Running;
}

int VisualIndicator::fillDurationMs() const { return animation_->duration(); }

void VisualIndicator::centreOn(QPoint pos) {
  QRect area = geometry();
  area.moveCenter(pos);
  move(area.topLeft());
}

void VisualIndicator::setSide(int side) {
  side = std::max(side, 0);
  if (!isVisible()) {
    setGeometry(0, 0, side, side);
    return;
  }
  const QPoint centre = geometry().center();
  resize(side, side);
  centreOn(centre);
}

void VisualIndicator::readSettings() {
  qDebug() << "void __thiscall VisualIndicator::readSettings(void)";
  dwellTimeSeconds_ = readDoubleSetting(Settings(), QStringLiteral("Eye_Dwell/eye_dwell_time"));
  // A ring under way keeps its length; the next dwell takes the new time.
}

void VisualIndicator::reset() {
  qDebug() << "reset";
  setDwell(0);
  clicked_ = false;
  hide();
}

void VisualIndicator::setTempColor(QColor color) { ringPen_.setColor(color); }

void VisualIndicator::hideEvent(QHideEvent* event) {
  ringPen_.setColor(baseColor_);
  // A hidden indicator runs no fill: the next dwell starts its own.
  animation_->stop();
  QWidget::hideEvent(event);
}

namespace {

// The pixels within `margin` of the ellipse of radii `rx`, `ry` around `centre`.
QRegion ellipseBand(QPointF centre, qreal rx, qreal ry, qreal margin) {
  const auto ellipse = [&](qreal grow) {
    const qreal ex = std::max(rx + grow, qreal(0));
    const qreal ey = std::max(ry + grow, qreal(0));
    return QRegion(QRectF(centre.x() - ex, centre.y() - ey, 2 * ex, 2 * ey).toAlignedRect(),
                   QRegion::Ellipse);
  };
  return ellipse(margin) - ellipse(-margin);
}

// Room for a pen and its antialiased edge on both sides of a drawn circle.
constexpr qreal kShapeMargin = VisualIndicator::kRingPenWidth + 1;

}  // namespace

void VisualIndicator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateShape();
}

void VisualIndicator::updateShape() {
  opaqueForm_ = !desktopBlendsWindows();
  QRegion shape;
  if (opaqueForm_) {
    shape = opaqueLook().shape;
  } else {
    const qreal w = width();
    const qreal h = height();
    const QPointF centre(w / 2.0, h / 2.0);
    if (dwell_ <= 0) {
      shape = ellipseBand(centre, w / 3.0, h / 3.0, kShapeMargin);
    } else {
      const qreal rx = w / 2.5;
      const qreal ry = h / 2.5;
      const QRegion outer(QRectF(centre.x() - rx - kShapeMargin, centre.y() - ry - kShapeMargin,
                                 2 * (rx + kShapeMargin), 2 * (ry + kShapeMargin))
                              .toAlignedRect(),
                          QRegion::Ellipse);
      const qreal holeX = std::max((1 - dwell_) * rx - 1, qreal(0));
      const qreal holeY = std::max((1 - dwell_) * ry - 1, qreal(0));
      const QRegion hole(
          QRectF(centre.x() - holeX, centre.y() - holeY, 2 * holeX, 2 * holeY).toAlignedRect(),
          QRegion::Ellipse);
      shape = (outer - hole) | ellipseBand(centre, rx * 0.5, ry * 0.5, kShapeMargin);
    }
  }
  // An empty region would mean no shape at all (the whole window): keep one pixel off the window.
  if (shape.isEmpty()) shape = QRegion(-1, -1, 1, 1);
  if (shape != mask()) setMask(shape);
}

const OpaqueForm& VisualIndicator::opaqueLook() {
  const OpaqueKey key{size(), ringPen_.color().rgba(), clicked_};
  if (!(key == opaqueKey_)) {
    opaqueSteps_.clear();
    opaqueKey_ = key;
  }
  // Step 0 is the click flash; a fill begun is at least step 1, so it never shows the flash.
  const int step =
      dwell_ <= 0
          ? 0
          : std::clamp(static_cast<int>(std::lround(dwell_ / kFullDwell * kOpaqueFillSteps)), 1,
                       kOpaqueFillSteps);
  auto found = opaqueSteps_.find(step);
  if (found != opaqueSteps_.end()) return found->second;
  QImage translucent(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  translucent.fill(Qt::transparent);
  {
    QPainter painter(&translucent);
    paintLook(painter, kFullDwell * step / kOpaqueFillSteps);
  }
  return opaqueSteps_.emplace(step, opaqueForm(translucent, kOpaqueBackdrop)).first->second;
}

void VisualIndicator::paintEvent(QPaintEvent*) {
  // A compositing manager that started or stopped since the last shaping changes the form.
  if (opaqueForm_ == desktopBlendsWindows()) updateShape();
  QPainter painter(this);
  if (opaqueForm_) {
    painter.drawImage(0, 0, opaqueLook().picture);
    return;
  }
  paintLook(painter, dwell_);
}

void VisualIndicator::paintLook(QPainter& painter, qreal dwell) const {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(kOpacity);
  const qreal w = width();
  const qreal h = height();
  const QPointF centre(w / 2.0, h / 2.0);
  painter.setBrush(Qt::NoBrush);
  if (dwell <= 0) {
    // The click flash: a circle in the ring colour with a thin black outline.
    painter.setPen(ringPen_);
    painter.drawEllipse(centre, w / 3.0, h / 3.0);
    painter.setPen(outlinePen_);
    painter.drawEllipse(centre, w / 3.0, h / 3.0);
    return;
  }
  // The dwell ring grows inward from the outer circle as the dwell proceeds.
  const qreal rx = w / 2.5;
  const qreal ry = h / 2.5;
  painter.setPen(outlinePen_);
  painter.drawEllipse(centre, rx, ry);
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  ring.addEllipse(centre, rx, ry);
  ring.addEllipse(centre, (1 - dwell) * rx, (1 - dwell) * ry);
  painter.setOpacity(dwell);
  painter.fillPath(ring, clicked_ ? QColor(Qt::red) : QColor(Qt::green));
  painter.setOpacity(kCentreOpacity);
  painter.setPen(outlinePen_);
  painter.drawEllipse(centre, rx * 0.5, ry * 0.5);
}

}  // namespace ravix
