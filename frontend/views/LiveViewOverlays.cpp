// The live camera view's eye overlays: what the device's eye data draws over the image (the
// cross-hairs and glint markers), the avatar that follows the head, the distance bar and the
// eye-state icons at the corners. The work is EyeOverlays' and DistanceBar's; the view tells
// them what it shows and applies what they hand back.
#include <QDebug>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>

#include "DistanceBar.h"
#include "LiveViewWidget.h"
#include "Sondrel2Thread.h"

namespace ravix {

void LiveViewWidget::handleEyeData(SondrelFrameData eyeData) {
  if (!imagesOn_) return;
  EyeFrameView shown;
  shown.sensorWidth = thread_->sensorWidth();
  shown.sensorHeight = thread_->sensorHeight();
  shown.displayScale = thread_->displayScale();
  shown.viewRect = viewRect_;
  shown.avatar = imageType_ == AvatarImage;
  shown.normalMode = displayMode_ == DisplayMode::Normal;
  shown.fullScreenOrOneToOne = !shown.normalMode;
  shown.calibrated = thread_->isCalibrated();
  const EyeFrameResult result = eyeOverlays_.showFrame(eyeData, shown);
  if (result.newViewRect) {
    setViewRect(*result.newViewRect, true);
    fitView();
  }
  // The eye region on the sensor, mirrored in x as the picture is: one-to-one centres on it.
  eyeRegion_ = result.eyeRegion;
  if (result.distanceCm) setDistanceLight(*result.distanceCm);
  if (cornersShown_ && result.eyeStatesChanged) update();
}

void LiveViewWidget::setDistanceLight(qreal distanceCm) {
  distanceBar_->setDistanceLight(distanceCm);
}

void LiveViewWidget::init_crossHairs() {
  qDebug() << "void __thiscall LiveViewWidget::init_crossHairs(void)" << objectName();
  eyeOverlays_.crossHairs().build(*scene_, crossHairStyle_, settings_.monitor.height());
}

void LiveViewWidget::switchCrossHairType() {
  qDebug() << "void __thiscall LiveViewWidget::switchCrossHairType(void)";
  crossHairStyle_ = nextCrossHairStyle(crossHairStyle_);
  init_crossHairs();
}

void LiveViewWidget::on_cornersToolButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_cornersToolButton(void)";
  cornersShown_ = !cornersShown_;
  eyeOverlays_.cornerIcons().setShown(cornersShown_);
  const int margin = cornersShown_ ? eyeIconSize_ : 0;
  mainLayout_->setContentsMargins(margin, margin, margin, margin);
  if (isVisible()) repaint();
}

void LiveViewWidget::paintCornerIcons() {
  // The window's own corners: in full screen, where the Corners button is offered, the window is
  // the monitor.
  QPainter painter(this);
  eyeOverlays_.cornerIcons().paint(painter, size());
}

void LiveViewWidget::paintEvent(QPaintEvent* event) {
  if (cornersShown_) paintCornerIcons();
  QWidget::paintEvent(event);
}

}  // namespace ravix
