// Draws the live simulated camera image and its truth marks.
#include "EyesimView.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/Clock.h"

EyesimView::EyesimView(std::unique_ptr<eyesim::Simulator> simulator, double framePeriodMs,
                       QWidget* parent)
    : QWidget(parent), simulator_(std::move(simulator)) {
  // The image takes the frame size of renderer(1), and renderNextFrame later renders into it with
  // the same 1.
  const eyesim::Renderer& r = simulator_->renderer(1);
  image_ = QImage(r.frameWidth(), r.frameHeight(), QImage::Format_Grayscale8);
  // A black image shows until the first timer tick renders a frame.
  image_.fill(0);
  setWindowTitle(
      QStringLiteral("eyesim - %1").arg(QString::fromStdString(simulator_->camera().name)));
  // Half the frame size, plus the 24-pixel strip that paintEvent keeps for the status text.
  resize(r.frameWidth() / 2, r.frameHeight() / 2 + 24);
  setMinimumSize(320, 260);
  connect(&timer_, &QTimer::timeout, this, &EyesimView::renderNextFrame);
  timer_.setTimerType(Qt::PreciseTimer);
  // The period is truncated to whole milliseconds: 16.7 becomes 16.
  timer_.start(static_cast<int>(framePeriodMs));
  clock_.start();
}

void EyesimView::renderNextFrame() {
  // Renders straight into image_'s bits, using its bytesPerLine as the row stride. frameIndex_ is
  // post-incremented, so the first frame is number 0, and the clock gives the scenario time since
  // construction.
  truth_ = simulator_->render(static_cast<double>(clock_.elapsed()), platform::nowMs(),
                              frameIndex_++, 1, {}, 1.0, image_.bits(), image_.bytesPerLine());
  update();
}

void EyesimView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const int textHeight = 24;
  const QSizeF area(width(), height() - textHeight);
  // Fits the image into the area above the text. For example, a 640 x 480 image in an 800 x 576
  // area becomes 768 x 576 (scale 1.2), with origin (16, 0).
  QSizeF size = QSizeF(image_.size()).scaled(area, Qt::KeepAspectRatio);
  const double scale = size.width() / image_.width();
  const QPointF origin((area.width() - size.width()) / 2.0, (area.height() - size.height()) / 2.0);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(origin, size), image_);

  p.setRenderHint(QPainter::Antialiasing);
  // From here on, drawing uses image pixel coordinates, so the truth marks line up with the scaled
  // picture.
  p.translate(origin);
  p.scale(scale, scale);
  // Pixel centres are at integer coordinates; the drawn image puts pixel i at [i, i + 1).
  p.translate(0.5, 0.5);
  for (const eyesim::EyeTruth& eye : truth_.eyes) {
    if (eye.pupilVisibleFraction > 0.0) {
      p.save();
      // Dividing by scale keeps the outline 1.5 screen pixels wide at any zoom.
      p.setPen(QPen(QColor(0, 220, 0), 1.5 / scale));
      p.translate(eye.pupilCentre.x, eye.pupilCentre.y);
      p.rotate(eye.pupilAngleDeg);
      p.drawEllipse(QPointF(0, 0), eye.pupilMajorPix, eye.pupilMinorPix);
      p.restore();
    }
    p.setPen(QPen(QColor(230, 40, 40), 1.5 / scale));
    for (int g = 0; g < 2; ++g) {
      if (!eye.glintVisible[g]) continue;
      const QPointF c(eye.glints[g].x, eye.glints[g].y);
      const double arm = 6.0 / scale;
      p.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
      p.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
    }
  }
  // The status text is placed in widget coordinates, below the image.
  p.resetTransform();
  p.setPen(Qt::white);
  p.drawText(QRectF(6, height() - textHeight, width() - 12, textHeight), Qt::AlignVCenter,
             QStringLiteral("t %1 s   gaze %2, %3   distance %4 mm   %5")
                 .arg(truth_.timeMs / 1000.0, 0, 'f', 1)
                 .arg(truth_.gazePix.x, 0, 'f', 0)
                 .arg(truth_.gazePix.y, 0, 'f', 0)
                 .arg(truth_.cameraDistanceMm, 0, 'f', 0)
                 .arg(truth_.eyes[0].open || truth_.eyes[1].open ? QStringLiteral("eyes open")
                                                                 : QStringLiteral("eyes closed")));
}
