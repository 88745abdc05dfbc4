// The image control's canvas and painting.
#include "ImageControl.h"

#include <QPainter>
#include <cstring>
#include <utility>

namespace vistrel {
namespace {

// Opaque black (alpha 0xFF in RGB32) fills a freshly sized canvas.
constexpr std::uint32_t kBlack = 0xFF000000u;

std::size_t PixelsOf(QSize size) {
  return static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height());
}

}  // namespace

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
  // paintEvent covers the whole control, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageControl::WrapPixels(QSize size) {
  // The QImage reads the vector's memory without a copy, so pixels_ must not reallocate while
  // canvas_ wraps it.
  canvas_ = QImage(reinterpret_cast<uchar*>(pixels_.data()), size.width(), size.height(),
                   size.width() * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32);
}

QImage& ImageControl::canvas() {
  // At least 1 x 1, so a control with no size still has a usable canvas.
  const QSize wanted = size().expandedTo(QSize(1, 1));
  if (canvas_.size() != wanted) {
    pixels_.assign(PixelsOf(wanted), kBlack);
    WrapPixels(wanted);
  }
  return canvas_;
}

bool ImageControl::TakeCanvasPixels(std::vector<std::uint32_t>& pixels, QSize size) {
  if (size != canvas().size() || pixels.size() != PixelsOf(size)) return false;
  // The buffers are swapped only while canvas_ is the sole user of pixels_. Once shared or
  // detached, the picture is copied instead.
  if (!canvas_.isDetached() ||
      canvas_.constBits() != reinterpret_cast<const uchar*>(pixels_.data())) {
    // The canvas's pixels are not the control's own alone: they stay, and the picture is copied.
    std::memcpy(canvas_.bits(), pixels.data(), pixels.size() * sizeof(std::uint32_t));
    return true;
  }
  // canvas_ lets go first, so no image still points at the buffer handed back to the caller.
  canvas_ = QImage();
  std::swap(pixels_, pixels);
  WrapPixels(size);
  return true;
}

void ImageControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Until the first canvas() call there is nothing to draw.
  if (canvas_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.drawImage(0, 0, canvas_);
}

}  // namespace vistrel
