// A picture together with the region of its pixels that are not fully transparent. A window
// that draws only such pictures can be shaped to them, so that without a compositing manager
// the screen below shows everywhere else instead of black. For such a desktop the picture also
// has its opaque form (DesktopBlending's opaqueForm): drawn in its own colours at full strength
// within the pixels that would show at kOpaqueShapeAlpha or more, so that no half-transparent
// pixel turns dark.
#pragma once

#include <QPixmap>
#include <QRegion>

namespace ravix {

struct ShapedPicture {
  ShapedPicture() = default;
  explicit ShapedPicture(QPixmap picture);

  // The shapes placed with the picture's top-left corner at `topLeft`.
  QRegion shapeAt(QPoint topLeft) const { return shape.translated(topLeft); }
  QRegion opaqueShapeAt(QPoint topLeft) const { return opaqueShape.translated(topLeft); }

  QPixmap pixmap;
  QRegion shape;  // in the picture's own pixels
  QPixmap opaquePixmap;
  QRegion opaqueShape;  // in the picture's own pixels
};

}  // namespace ravix
