// What one frame's eye data does to the live view: the cross-hairs and glint markers move onto
// the eyes, the avatar follows the head (position, tilt, size, blur with the focus), the corner
// icons learn which eyes were found, and the view learns the distance for its distance bar and
// whether the frame scale changed so its view rectangle must follow.
//
// The live view owns one EyeOverlays and calls showFrame() for every eye-data record while its
// images are on; it applies the returned view rectangle and distance itself. The eye distance,
// head angle and last frame scale live in the HeadPoseMemory given at construction (the one the
// program's live views share). The avatar, camera and blur objects belong to the live view's
// scene; they outlive this object. GUI thread only.
#pragma once

#include <QRectF>
#include <QString>
#include <optional>

#include "AvatarPose.h"
#include "EyeCornerIcons.h"
#include "EyeCrossHairs.h"
#include "sondrel2/SondrelFrameData.h"

class QGraphicsBlurEffect;
class QGraphicsPixmapItem;

namespace ravix {

// What the live view is and shows when a frame arrives.
struct EyeFrameView {
  int sensorWidth = 0;  // the device's sensor, in pixels
  int sensorHeight = 0;
  double displayScale = 1.0;  // Sondrel2Thread::displayScale()
  QRectF viewRect;            // the scene area the camera view shows
  bool avatar = false;        // the avatar is chosen (image type 0), else the camera image
  bool fullScreenOrOneToOne = false;
  bool normalMode = true;
  bool calibrated = false;  // Sondrel2Thread::isCalibrated()
};

struct EyeFrameResult {
  // The frame carries no image (frame scale 0) and its scale just changed to 0, or the view has
  // no size: the view shows this rectangle (the sensor at the display scale) from now on.
  std::optional<QRectF> newViewRect;
  // The device's eye region, mirrored in x, in sensor pixels.
  QRectF eyeRegion;
  // The distance for the distance bar: only in normal mode with a calibrated device.
  std::optional<double> distanceCm;
  // An eye's corner-icon state changed (repaint while the icons are shown).
  bool eyeStatesChanged = false;
};

class EyeOverlays {
 public:
  // `memory` outlives this object. `imagesFolder` holds the corner icons.
  EyeOverlays(HeadPoseMemory& memory, const QString& imagesFolder);
  EyeOverlays(const EyeOverlays&) = delete;
  EyeOverlays& operator=(const EyeOverlays&) = delete;

  // The live view's avatar and camera items and the avatar's blur effect (none may be null
  // once set; until then the avatar is left alone).
  void attachAvatar(QGraphicsPixmapItem* avatar, QGraphicsPixmapItem* camera,
                    QGraphicsBlurEffect* blur);

  EyeCrossHairs& crossHairs() { return crossHairs_; }
  const EyeCrossHairs& crossHairs() const { return crossHairs_; }
  EyeCornerIcons& cornerIcons() { return cornerIcons_; }
  const EyeCornerIcons& cornerIcons() const { return cornerIcons_; }
  // The largest focus seen (starts at 10).
  float maximumFocus() const { return maximumFocus_; }

  // Shows one frame's eye data. The record is taken as a copy: the device thread reuses its
  // records.
  EyeFrameResult showFrame(SondrelFrameData record, const EyeFrameView& view);

 private:
  void poseAvatar(const std::optional<QPointF>& left, const std::optional<QPointF>& right,
                  float focus);

  HeadPoseMemory& memory_;
  EyeCrossHairs crossHairs_;
  EyeCornerIcons cornerIcons_;
  float maximumFocus_ = 10.0f;
  QGraphicsPixmapItem* avatar_ = nullptr;  // owned by the live view's scene
  QGraphicsPixmapItem* camera_ = nullptr;  // owned by the live view's scene
  QGraphicsBlurEffect* blur_ = nullptr;    // owned by the avatar item
};

}  // namespace ravix
