// The live view's eye cross-hairs and glint markers.
#include "EyeCrossHairs.h"

#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainterPath>
#include <QPen>

namespace ravix {
namespace {

std::size_t eyeIndex(EyeSide eye) { return eye == EyeSide::Left ? 0 : 1; }

// Three pixels wide with round caps, for the parens, cross and box styles.
QPen greenPen() {
  QPen pen(Qt::green, 3, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
  return pen;
}

// A cosmetic pen of width 0 draws one device pixel wide whatever the view's scaling; the legacy
// crosses and the glint markers use it.
QPen cosmeticPen(Qt::GlobalColor colour) {
  QPen pen(colour);
  pen.setWidth(0);
  pen.setCosmetic(true);
  return pen;
}

// A vertical and a horizontal line of half-length `arm` through (0, 0).
void addCross(QGraphicsItemGroup& group, double arm, const QPen& pen) {
  // The lines are created with new and handed to the group; once the group is in a scene, they
  // belong to it.
  auto* vertical = new QGraphicsLineItem(0, arm, 0, -arm);
  vertical->setPen(pen);
  group.addToGroup(vertical);
  auto* horizontal = new QGraphicsLineItem(arm, 0, -arm, 0);
  horizontal->setPen(pen);
  group.addToGroup(horizontal);
}

void addParens(QGraphicsItemGroup& group, double r) {
  const QRectF circle(-r, -r, 2 * r, 2 * r);
  QPainterPath path;
  // Each arc covers 60 degrees around 0 and around 180 degrees (the right and left sides), so the
  // pair is 2r sin 30 = r high. arcMoveTo comes first so the second arc is not joined to the first
  // by a line.
  path.arcMoveTo(circle, -30);
  path.arcTo(circle, -30, 60);
  path.arcMoveTo(circle, 150);
  path.arcTo(circle, 150, 60);
  auto* item = new QGraphicsPathItem(path);
  item->setPen(greenPen());
  group.addToGroup(item);
}

void addBox(QGraphicsItemGroup& group, double r) {
  // A square of side 2r centred on (0, 0).
  auto* item = new QGraphicsRectItem(-r, -r, 2 * r, 2 * r);
  item->setPen(greenPen());
  group.addToGroup(item);
}

}  // namespace

bool glintMarkersWanted(CrossHairStyle style, bool cameraImage, bool fullScreenOrOneToOne) {
  return style == CrossHairStyle::Legacy && cameraImage && fullScreenOrOneToOne;
}

void EyeCrossHairs::clear() {
  // When the scene has gone, the QPointer is null and the scene has already deleted the items, so
  // only the pointers are reset.
  if (scene_) {
    for (QGraphicsItemGroup*& group : eyes_) {
      if (group != nullptr) {
        // Each group leaves the scene before it is deleted.
        scene_->removeItem(group);
        delete group;
      }
    }
    for (QGraphicsItemGroup*& group : glints_) {
      if (group != nullptr) {
        scene_->removeItem(group);
        delete group;
      }
    }
  }
  // Reset in both cases so that eyeGroup and glintMarker never hand out a pointer to a removed
  // item.
  eyes_.fill(nullptr);
  glints_.fill(nullptr);
}

void EyeCrossHairs::build(QGraphicsScene& scene, CrossHairStyle style, double monitorHeightPix) {
  // Earlier items leave their old scene first, even when build moves to another scene.
  clear();
  scene_ = &scene;
  style_ = style;
  // For example, a 1080-pixel monitor gives r = 27 and an arm of 13.5.
  const double r = kRadiusPerMonitorHeight * monitorHeightPix;
  const double arm = r / 2;
  for (EyeSide eye : {EyeSide::Left, EyeSide::Right}) {
    auto* group = new QGraphicsItemGroup;
    switch (style) {
      case CrossHairStyle::Parens:
        addParens(*group, r);
        break;
      case CrossHairStyle::Cross:
        addCross(*group, arm, greenPen());
        break;
      case CrossHairStyle::Legacy:
        addCross(*group, arm, cosmeticPen(eye == EyeSide::Left ? Qt::cyan : Qt::red));
        break;
      case CrossHairStyle::Box:
        addBox(*group, r);
        break;
      // None still gets an empty group, so eyeGroup is non-null for every style after build.
      case CrossHairStyle::None:
        break;
    }
    // The group stays hidden until placeEye gets a pupil for the eye.
    group->hide();
    scene.addItem(group);
    eyes_[eyeIndex(eye)] = group;
  }
  // The other styles leave glints_ all null after clear, which is why glintMarker returns null for
  // them.
  if (style != CrossHairStyle::Legacy) return;
  for (std::size_t i = 0; i < glints_.size(); ++i) {
    auto* marker = new QGraphicsItemGroup;
    // Indices 0 and 1 are the left eye's markers, drawn cyan like its cross, and 2 and 3 are the
    // right eye's, drawn red. On a 1080-pixel monitor each arm is 0.45 x 13.5 = 6.075.
    addCross(*marker, kGlintMarkerPerArm * arm, cosmeticPen(i < 2 ? Qt::cyan : Qt::red));
    marker->hide();
    scene.addItem(marker);
    glints_[i] = marker;
  }
}

QGraphicsItemGroup* EyeCrossHairs::eyeGroup(EyeSide eye) const {
  // The scene is checked first because, once it is destroyed, the stored pointers refer to items
  // it deleted.
  return scene_ ? eyes_[eyeIndex(eye)] : nullptr;
}

QGraphicsItemGroup* EyeCrossHairs::glintMarker(EyeSide eye, int glint) const {
  if (!scene_ || glint < 0 || glint > 1) return nullptr;
  // The left eye's glint 1 is 0 x 2 + 1 = 1; the right eye's glint 0 is 2.
  return glints_[eyeIndex(eye) * 2 + std::size_t(glint)];
}

void EyeCrossHairs::placeEye(EyeSide eye, const EyeInView& inView, bool showGlints) {
  QGraphicsItemGroup* group = eyeGroup(eye);
  if (group == nullptr) return;
  QGraphicsItemGroup* markers[] = {glintMarker(eye, 0), glintMarker(eye, 1)};
  if (!inView.pupil) {
    // Marks of the non-legacy styles keep their last place and visibility.
    if (style_ != CrossHairStyle::Legacy) return;
    group->hide();
    for (QGraphicsItemGroup* marker : markers) {
      if (marker != nullptr) marker->hide();
    }
    return;
  }
  group->setPos(*inView.pupil);
  group->show();
  const std::optional<QPointF> glints[] = {inView.glint1, inView.glint2};
  for (int i = 0; i < 2; ++i) {
    if (markers[i] == nullptr) continue;
    // A glint without a place leaves its marker where it was, and the next line hides it.
    if (glints[i]) markers[i]->setPos(*glints[i]);
    markers[i]->setVisible(showGlints && glints[i].has_value());
  }
}

void EyeCrossHairs::hideGlintMarkers() {
  // Without a scene the stored pointers may refer to deleted items, so nothing is touched.
  if (!scene_) return;
  for (QGraphicsItemGroup* marker : glints_) {
    if (marker != nullptr) marker->hide();
  }
}

}  // namespace ravix
