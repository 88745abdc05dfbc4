// The live camera view's eye overlays: what the device's eye data draws over the image (the
// cross-hairs and glint markers), the avatar that follows the head, the distance bar and the
// eye-state icons at the corners.
#include <QDebug>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>

#include "LiveViewWidget.h"
#include "RavixWidget.h"
#include "Sondrel2Thread.h"
#include "TransparentQLabel.h"

namespace ravix {

void LiveViewWidget::handleEyeData(SondrelFrameData eyeData) {
  if (!imagesOn_) return;
  // The eye region on the sensor, mirrored in x as the picture is: one-to-one centres on it.
  eyeRegion_ = QRectF(thread_->sensorWidth() - (eyeData.roiXPix + eyeData.roiWidthPix),
                      eyeData.roiYPix, eyeData.roiWidthPix, eyeData.roiHeightPix);
  // Seam: eye overlays (cross-hairs and glint markers on the pupils, the avatar's position,
  // turn, scale and blur, the distance bar in normal mode with a calibrated device).
  if (imageType_ == AvatarImage && !avatarItem_->isVisible()) {
    cameraItem_->hide();
    avatarItem_->show();
  }
  leftEyeState_ = eyeData.leftEye.found ? 2 : 0;
  rightEyeState_ = eyeData.rightEye.found ? 2 : 0;
  if (cornersShown_) update();
}

void LiveViewWidget::setDistanceLight(qreal distanceCm) {
  // Seam: eye overlays: the lit LED and its colour for the distance; until then every LED is
  // off, which is also what a distance of -1 shows.
  Q_UNUSED(distanceCm);
  for (TransparentQLabel* led : leds_) led->setPixmap(ledPixmaps_[LedOff]);
}

void LiveViewWidget::setLedOpacity(QLabel* label, qreal opacity) {
  const QPixmap source = label->pixmap();
  if (source.isNull()) return;
  QPixmap faded(source.size());
  faded.fill(Qt::transparent);
  QPainter painter(&faded);
  painter.setOpacity(opacity);
  painter.drawPixmap(0, 0, source);
  painter.end();
  label->setPixmap(faded);
}

void LiveViewWidget::init_crossHairs() {
  qDebug() << "void __thiscall LiveViewWidget::init_crossHairs(void)" << objectName();
  // Seam: eye overlays: the cross-hair groups of the current style and the legacy style's
  // glint markers are built here, hidden until eye data shows them.
}

void LiveViewWidget::switchCrossHairType() {
  qDebug() << "void __thiscall LiveViewWidget::switchCrossHairType(void)";
  crossHairStyle_ = nextCrossHairStyle(crossHairStyle_);
  init_crossHairs();
}

void LiveViewWidget::on_cornersToolButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_cornersToolButton(void)";
  cornersShown_ = !cornersShown_;
  const int margin = cornersShown_ ? eyeIconSize_ : 0;
  mainLayout_->setContentsMargins(margin, margin, margin, margin);
  if (isVisible()) repaint();
}

void LiveViewWidget::paintCornerIcons() {
  // Seam: eye overlays: the left and right eye-state icons in the four corners.
}

void LiveViewWidget::paintEvent(QPaintEvent* event) {
  if (cornersShown_) paintCornerIcons();
  QWidget::paintEvent(event);
}

}  // namespace ravix
