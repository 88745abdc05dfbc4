// One frame's eye data on the live view.
#include "EyeOverlays.h"

#include <QDebug>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>

#include "EyeFrameMapping.h"

namespace ravix {

EyeOverlays::EyeOverlays(HeadPoseMemory& memory, const QString& imagesFolder)
    : memory_(memory), cornerIcons_(imagesFolder) {}

void EyeOverlays::attachAvatar(QGraphicsPixmapItem* avatar, QGraphicsPixmapItem* camera,
                               QGraphicsBlurEffect* blur) {
  avatar_ = avatar;
  camera_ = camera;
  blur_ = blur;
}

EyeFrameResult EyeOverlays::showFrame(SondrelFrameData record, const EyeFrameView& view) {
  EyeFrameResult result;
  record.pixels = nullptr;  // the eye data only; the pixels are the device thread's
  const QSizeF frame = eyeFrameSizeOf(record, view.sensorWidth, view.sensorHeight);

  // Frames without image show the sensor at the display scale: from the frame whose scale
  // changed to 0, and whenever the view has no size to map into (the view sized itself by a
  // frame of no size, or the other live view saw the change first).
  QRectF viewRect = view.viewRect;
  const bool scaleChanged = record.scaleFactor != memory_.lastFrameScale;
  const bool viewHasSize = viewRect.width() > 0 && viewRect.height() > 0;
  if (record.scaleFactor == 0.0f && (scaleChanged || !viewHasSize)) {
    const double scale = view.displayScale > 0 ? view.displayScale : 1.0;
    viewRect = QRectF(0, 0, frame.width() / scale, frame.height() / scale);
    result.newViewRect = viewRect;
  }
  if (scaleChanged) {
    qDebug() << "  The frames' scale factor is now" << record.scaleFactor << frame.width()
             << frame.height();
    memory_.lastFrameScale = record.scaleFactor;
  }

  result.eyeRegion = mirroredEyeRegion(record, view.sensorWidth);
  const EyeInView left = eyeInView(record.leftEye, frame, viewRect.size());
  const EyeInView right = eyeInView(record.rightEye, frame, viewRect.size());

  if (view.avatar) poseAvatar(left.pupil, right.pupil, record.focus);
  if (view.normalMode && view.calibrated) result.distanceCm = record.distanceCm;

  const bool glints =
      glintMarkersWanted(crossHairs_.style(), !view.avatar, view.fullScreenOrOneToOne);
  crossHairs_.placeEye(EyeSide::Left, left, glints);
  crossHairs_.placeEye(EyeSide::Right, right, glints);

  result.eyeStatesChanged =
      cornerIcons_.setEyeStates(left.pupil ? EyeState::Found : EyeState::NotFound,
                                right.pupil ? EyeState::Found : EyeState::NotFound);
  return result;
}

void EyeOverlays::poseAvatar(const std::optional<QPointF>& left,
                             const std::optional<QPointF>& right, float focus) {
  if (avatar_ == nullptr) return;
  const AvatarPose pose = avatarPoseFor(left, right, memory_);
  if (pose.position) avatar_->setPos(*pose.position);
  if (pose.rotationDeg) avatar_->setRotation(*pose.rotationDeg);
  if (pose.scale) avatar_->setScale(*pose.scale);
  const double blur = avatarBlurRadius(focus, maximumFocus_);
  if (blur_ != nullptr) blur_->setBlurRadius(blur);
  if (!avatar_->isVisible()) {
    if (camera_ != nullptr) camera_->hide();
    avatar_->show();
    crossHairs_.hideGlintMarkers();
  }
}

}  // namespace ravix
