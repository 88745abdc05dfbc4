// The mirrored, scaled live image in one pass (see MirroredImageScaler.h).
#include "MirroredImageScaler.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <memory>

namespace vistrel {
namespace {

// The one QPainter call through which the display draws an image into an area.
void PaintScaled(QImage& canvas, const QRect& area, const QImage& image) {
  // Smoothing is off, so each area pixel copies exactly one image pixel; SampledIndices depends on
  // this to read indices back unblended, and routing every path through this one call keeps the
  // learned table equal to what DrawThroughCopy shows.
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(area, image);
}

// Which index along one axis each of `length` area pixels starting at `offset` shows, for an
// image `count` long on that axis: index images (the index's low byte, then its high byte) drawn
// into a canvas one pixel thick, read back.
std::vector<std::int32_t> SampledIndices(int count, int offset, int length, bool alongX) {
  // Each pixel of the probe carries a byte of its own index, low byte in the pass with shift 0 and
  // high byte in the pass with shift 8, and the red channel read back is OR'd in. Example: an area
  // pixel showing index 300 (0x12C) reads 44 then 1, giving 44 | 256 = 300. The canvas is offset +
  // length long so the area sits at the same offset as in the real canvas.
  std::vector<std::int32_t> indices(static_cast<std::size_t>(length), 0);
  const QSize probeSize = alongX ? QSize(count, 1) : QSize(1, count);
  const QSize canvasSize = alongX ? QSize(offset + length, 1) : QSize(1, offset + length);
  const QRect target = alongX ? QRect(offset, 0, length, 1) : QRect(0, offset, 1, length);
  for (const int shift : {0, 8}) {
    QImage probe(probeSize, QImage::Format_Grayscale8);
    for (int i = 0; i < count; ++i) {
      const auto value = static_cast<std::uint8_t>((i >> shift) & 0xFF);
      if (alongX) {
        probe.scanLine(0)[i] = value;
      } else {
        probe.scanLine(i)[0] = value;
      }
    }
    QImage canvas(canvasSize, QImage::Format_RGB32);
    // The black fill means any pixel the painter leaves untouched reads back as index 0.
    canvas.fill(Qt::black);
    PaintScaled(canvas, target, probe);
    for (int p = 0; p < length; ++p) {
      const QRgb shown = alongX ? canvas.pixel(offset + p, 0) : canvas.pixel(0, offset + p);
      indices[static_cast<std::size_t>(p)] |= qRed(shown) << shift;
    }
  }
  return indices;
}

}  // namespace

// Each row is reversed into a fresh buffer that the QImage wraps without copying (bytes per line
// equal the width); the buffer outlives the paint because it is freed only on return. Null pixels
// or a non-positive size draw nothing.
void MirroredImageScaler::DrawThroughCopy(const std::uint8_t* pixels, int widthPix, int heightPix,
                                          QImage& canvas, const QRect& area) {
  if (pixels == nullptr || widthPix <= 0 || heightPix <= 0) return;
  const auto width = static_cast<std::size_t>(widthPix);
  auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(width * heightPix);
  for (std::size_t row = 0; row < static_cast<std::size_t>(heightPix); ++row) {
    const std::uint8_t* source = pixels + row * width;
    std::reverse_copy(source, source + width, copy.get() + row * width);
  }
  const QImage mirrored(copy.get(), widthPix, heightPix, widthPix, QImage::Format_Grayscale8);
  PaintScaled(canvas, area, mirrored);
}

// Draw writes QRgb words straight into scan lines, so the canvas must be RGB32 and the area
// non-empty and wholly inside it.
bool MirroredImageScaler::Drawable(const QImage& canvas, const QRect& area) {
  return !area.isEmpty() && canvas.format() == QImage::Format_RGB32 && canvas.rect().contains(area);
}

// Builds the lookup table from the probe read-backs. Example with W = 640: mirrored column 0
// becomes image column 639. The clamps keep every index inside the image, so the lookups in Draw
// stay in bounds.
void MirroredImageScaler::Learn(int widthPix, int heightPix, const QRect& area) {
  auto sampling = std::make_shared<ShownImageSampling>();
  sampling->imageWidthPix = widthPix;
  sampling->imageHeightPix = heightPix;
  sampling->areaXPix = area.x();
  sampling->areaYPix = area.y();
  sampling->areaWidthPix = area.width();
  sampling->areaHeightPix = area.height();
  sampling->imageColumn = SampledIndices(widthPix, area.x(), area.width(), true);
  // The copy Qt samples is mirrored: its column c shows the image's column W - 1 - c.
  for (std::int32_t& column : sampling->imageColumn)
    column = std::clamp(widthPix - 1 - column, 0, widthPix - 1);
  sampling->imageRow = SampledIndices(heightPix, area.y(), area.height(), false);
  for (std::int32_t& row : sampling->imageRow) row = std::clamp(row, 0, heightPix - 1);
  // Replacing the shared pointer leaves any table a caller still holds unchanged.
  sampling_ = std::move(sampling);
}

// The cached table is reused while the image size and area match exactly; any change relearns it.
// The result is null for a non-positive size or an undrawable canvas or area.
std::shared_ptr<const ShownImageSampling> MirroredImageScaler::Sampling(int widthPix, int heightPix,
                                                                        const QImage& canvas,
                                                                        const QRect& area) {
  if (widthPix <= 0 || heightPix <= 0 || !Drawable(canvas, area)) return nullptr;
  const ShownImageSampling* s = sampling_.get();
  if (s == nullptr || s->imageWidthPix != widthPix || s->imageHeightPix != heightPix ||
      QRect(s->areaXPix, s->areaYPix, s->areaWidthPix, s->areaHeightPix) != area) {
    Learn(widthPix, heightPix, area);
  }
  return sampling_;
}

bool MirroredImageScaler::Draw(const std::uint8_t* pixels, int widthPix, int heightPix,
                               QImage& canvas, const QRect& area) {
  if (pixels == nullptr) return false;
  const std::shared_ptr<const ShownImageSampling> sampling =
      Sampling(widthPix, heightPix, canvas, area);
  if (!sampling) return false;
  const auto width = static_cast<std::size_t>(widthPix);
  const std::int32_t* columns = sampling->imageColumn.data();
  const int areaWidth = area.width();
  for (int y = 0; y < area.height(); ++y) {
    // Each area row reads one source row and each area column one source column, both from the
    // table. The grey byte times 0x010101 fills R, G and B, with alpha set to 0xFF: grey 0x80
    // becomes 0xFF808080.
    const std::uint8_t* source = pixels + static_cast<std::size_t>(sampling->imageRow[y]) * width;
    auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(area.y() + y)) + area.x();
    for (int x = 0; x < areaWidth; ++x) {
      out[x] = 0xFF000000u | (0x010101u * source[columns[x]]);
    }
  }
  return true;
}

// Takes pixels already prepared at the area's size and copies them row by row. Any mismatch in
// width, height or vector length returns false without touching the canvas.
bool MirroredImageScaler::DrawShown(const std::vector<std::uint32_t>& shown, int shownWidthPix,
                                    int shownHeightPix, QImage& canvas, const QRect& area) {
  if (!Drawable(canvas, area) || shownWidthPix != area.width() || shownHeightPix != area.height() ||
      shown.size() != static_cast<std::size_t>(shownWidthPix) * shownHeightPix) {
    return false;
  }
  const std::uint32_t* source = shown.data();
  const auto rowBytes = static_cast<std::size_t>(shownWidthPix) * sizeof(std::uint32_t);
  for (int y = 0; y < shownHeightPix; ++y, source += shownWidthPix) {
    std::memcpy(reinterpret_cast<QRgb*>(canvas.scanLine(area.y() + y)) + area.x(), source,
                rowBytes);
  }
  return true;
}

}  // namespace vistrel
