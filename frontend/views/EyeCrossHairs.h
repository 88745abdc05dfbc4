// The scene items that mark the eyes in the live view: one group per eye, drawn in the chosen
// cross-hair style around (0, 0) and moved onto the pupil, and for the legacy style four small
// markers on the glints (left eye's first and second, right eye's first and second).
//
// Ownership: the items belong to the scene, as Qt's scene items do; this object only refers to
// them. build() removes and deletes the previous items. A scene destroyed before this object
// takes its items with it, and this object then refers to none. GUI thread only.
#pragma once

#include <QPointF>
#include <QPointer>
#include <array>

#include "CrossHairStyle.h"
#include "EyeFrameMapping.h"
#include "EyeSide.h"

class QGraphicsItemGroup;
class QGraphicsScene;

namespace ravix {

class EyeCrossHairs {
 public:
  // The cross-hair radius r as a part of the monitor's height (27 on a 1080-pixel monitor); the
  // cross's arms are r / 2, the glint markers' 0.45 x r / 2.
  static constexpr double kRadiusPerMonitorHeight = 0.025;
  static constexpr double kGlintMarkerPerArm = 0.45;

  EyeCrossHairs() = default;
  EyeCrossHairs(const EyeCrossHairs&) = delete;
  EyeCrossHairs& operator=(const EyeCrossHairs&) = delete;

  // Replaces the items by those of `style` in `scene`, for a monitor `monitorHeightPix` high.
  // Every new group starts hidden.
  void build(QGraphicsScene& scene, CrossHairStyle style, double monitorHeightPix);
  CrossHairStyle style() const { return style_; }

  // One eye of a frame. A pupil in the view moves the eye's group there and shows it; the glint
  // markers (legacy style only) move to the glints and are shown when `showGlints` holds and
  // the glint has a place, hidden otherwise. An eye without a pupil hides the legacy style's
  // group and markers; the other styles stay where they were.
  void placeEye(EyeSide eye, const EyeInView& inView, bool showGlints);

  // Hides the four glint markers (the avatar is shown).
  void hideGlintMarkers();

  // The eye's group, or null before build() or after the scene went.
  QGraphicsItemGroup* eyeGroup(EyeSide eye) const;
  // Glint marker 0 or 1 of the eye; null for every style but legacy.
  QGraphicsItemGroup* glintMarker(EyeSide eye, int glint) const;

 private:
  void clear();

  QPointer<QGraphicsScene> scene_;
  CrossHairStyle style_ = CrossHairStyle::None;
  std::array<QGraphicsItemGroup*, 2> eyes_{};    // by EyeSide, owned by the scene
  std::array<QGraphicsItemGroup*, 4> glints_{};  // left 0, 1, right 0, 1; owned by the scene
};

// Whether glint markers are shown: only the legacy style over the camera image in full-screen or
// one-to-one mode.
bool glintMarkersWanted(CrossHairStyle style, bool cameraImage, bool fullScreenOrOneToOne);

}  // namespace ravix
