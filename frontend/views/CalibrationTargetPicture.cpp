// Draws the calibration screen's built-in target.
#include "CalibrationTargetPicture.h"

#include <QPainter>
#include <algorithm>

namespace ravix {

QPixmap drawnCalibrationTarget(int sizePix, bool failed) {
  // A size of 0 or less becomes 1, so the pixmap is never empty. The transparent fill leaves the
  // corners outside the disc see-through.
  const int size = std::max(sizePix, 1);
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(failed ? kFailedTargetDiscColour : kTargetDiscColour);
  painter.drawEllipse(QRectF(0, 0, size, size));
  // On a 100-pixel picture the centre is 30 pixels across, drawn from (35,35).
  const double centre = size * kTargetCentreShare;
  painter.setBrush(kTargetCentreColour);
  painter.drawEllipse(QRectF((size - centre) / 2, (size - centre) / 2, centre, centre));
  return picture;
}

}  // namespace ravix
