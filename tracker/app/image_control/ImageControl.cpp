// The image control's canvas and painting.
#include "ImageControl.h"

#include <QPainter>

namespace vistrel {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage& ImageControl::canvas() {
  const QSize wanted = size().expandedTo(QSize(1, 1));
  if (canvas_.size() != wanted) {
    canvas_ = QImage(wanted, QImage::Format_RGB32);
    canvas_.fill(Qt::black);
  }
  return canvas_;
}

void ImageControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (canvas_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.drawImage(0, 0, canvas_);
}

}  // namespace vistrel
