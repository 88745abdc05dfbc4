// The shown region of a picture and its opaque form, from its alpha channel.
#include "ShapedPicture.h"

#include <QImage>
#include <utility>

#include "DesktopBlending.h"

namespace ravix {

ShapedPicture::ShapedPicture(QPixmap picture) : pixmap(std::move(picture)) {
  const QImage image = pixmap.toImage();
  shape = shapeOfAlpha(image, 1);
  const OpaqueForm opaque = opaqueForm(image);
  opaquePixmap = QPixmap::fromImage(opaque.picture);
  opaqueShape = opaque.shape;
}

}  // namespace ravix
