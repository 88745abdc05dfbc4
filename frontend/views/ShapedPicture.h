// A picture together with the region of its pixels that are not fully transparent. A window
// that draws only such pictures can be shaped to them, so that without a compositing manager
// the screen below shows everywhere else instead of black.
#pragma once

#include <QPixmap>
#include <QRegion>

namespace ravix {

struct ShapedPicture {
  ShapedPicture() = default;
  explicit ShapedPicture(QPixmap picture);

  // The shape placed with the picture's top-left corner at `topLeft`.
  QRegion shapeAt(QPoint topLeft) const { return shape.translated(topLeft); }

  QPixmap pixmap;
  QRegion shape;  // in the picture's own pixels
};

}  // namespace ravix
