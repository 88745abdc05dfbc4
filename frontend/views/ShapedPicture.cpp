// The opaque region of a picture, collected row by row from its alpha channel.
#include "ShapedPicture.h"

#include <QImage>
#include <QRect>
#include <utility>

namespace ravix {

ShapedPicture::ShapedPicture(QPixmap picture) : pixmap(std::move(picture)) {
  if (!pixmap.hasAlphaChannel()) {
    shape = QRegion(pixmap.rect());
    return;
  }
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = 0;
    while (x < image.width()) {
      while (x < image.width() && qAlpha(row[x]) == 0) ++x;
      const int start = x;
      while (x < image.width() && qAlpha(row[x]) != 0) ++x;
      if (x > start) shape += QRect(start, y, x - start, 1);
    }
  }
}

}  // namespace ravix
