// The cross-hair items of each style in a scene, and where they are left by frames with and
// without eyes.
#include "EyeCrossHairs.h"

#include <gtest/gtest.h>

#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <memory>

namespace ravix {
namespace {

constexpr double kMonitorHeight = 1080;  // r = 27

// Builds an eye with a pupil and both glints placed.
EyeInView eyeAt(QPointF pupil, QPointF glint1, QPointF glint2) {
  return EyeInView{pupil, glint1, glint2};
}

// Each style is built for a 1080-pixel monitor, so r = 27 and the arms are 13.5; the bounds come
// from the items' geometry, not from their painted extent.
TEST(EyeCrossHairs, EachStyleDrawsItsShapeAtTheMonitorsRadius) {
  struct Case {
    CrossHairStyle style;
    int childItems;
    QRectF shapeBounds;  // of the children, without the pen; empty for none
    bool glintMarkers;
  };
  // The parens' arcs span 30 degrees either side of the horizontal, so they are 2r = 54 wide and
  // 2r sin 30 = 27 high. The cross and legacy styles are two lines of ±13.5, the box is 2r square,
  // and None has no children and an empty 0 x 0 bounds.
  const Case cases[] = {
      {CrossHairStyle::Parens, 1, QRectF(-27, -13.5, 54, 27), false},
      {CrossHairStyle::Cross, 2, QRectF(-13.5, -13.5, 27, 27), false},
      {CrossHairStyle::Legacy, 2, QRectF(-13.5, -13.5, 27, 27), true},
      {CrossHairStyle::Box, 1, QRectF(-27, -27, 54, 54), false},
      {CrossHairStyle::None, 0, QRectF(), false},
  };
  for (const Case& c : cases) {
    const std::string name = crossHairStyleName(c.style).toStdString();
    // A fresh scene for each style, so the items of one case are not counted in the next.
    QGraphicsScene scene;
    EyeCrossHairs crossHairs;
    crossHairs.build(scene, c.style, kMonitorHeight);
    EXPECT_EQ(crossHairs.style(), c.style);
    for (EyeSide eye : {EyeSide::Left, EyeSide::Right}) {
      QGraphicsItemGroup* group = crossHairs.eyeGroup(eye);
      ASSERT_NE(group, nullptr) << name;
      EXPECT_FALSE(group->isVisible()) << name << ": groups start hidden";
      ASSERT_EQ(group->childItems().size(), c.childItems) << name;
      // The union of the children's shapes; each line is normalised because the lines are built
      // from their positive end to their negative end.
      QRectF bounds;
      for (QGraphicsItem* child : group->childItems()) {
        if (auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(child)) {
          bounds |= QRectF(line->line().p1(), line->line().p2()).normalized();
        } else if (auto* path = qgraphicsitem_cast<QGraphicsPathItem*>(child)) {
          bounds |= path->path().boundingRect();
        } else if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(child)) {
          bounds |= rect->rect();
        }
      }
      EXPECT_NEAR(bounds.left(), c.shapeBounds.left(), 0.5) << name;
      EXPECT_NEAR(bounds.top(), c.shapeBounds.top(), 0.5) << name;
      EXPECT_NEAR(bounds.width(), c.shapeBounds.width(), 0.5) << name;
      EXPECT_NEAR(bounds.height(), c.shapeBounds.height(), 0.5) << name;
      for (int glint : {0, 1}) {
        QGraphicsItemGroup* marker = crossHairs.glintMarker(eye, glint);
        // Only legacy builds markers; every other style must return null.
        EXPECT_EQ(marker != nullptr, c.glintMarkers) << name;
        if (marker != nullptr) {
          EXPECT_FALSE(marker->isVisible()) << name << ": markers start hidden";
          // The marker cross spans 2 x 0.45 x 13.5 = 12.15, checked within 0.5.
          EXPECT_NEAR(marker->childrenBoundingRect().width(), 2 * 0.45 * 13.5, 0.5) << name;
        }
      }
    }
  }
}

TEST(EyeCrossHairs, LegacyCrossesAreThinCyanForTheLeftEyeAndRedForTheRight) {
  QGraphicsScene scene;
  EyeCrossHairs crossHairs;
  crossHairs.build(scene, CrossHairStyle::Legacy, kMonitorHeight);
  const std::pair<EyeSide, QColor> colours[] = {{EyeSide::Left, Qt::cyan},
                                                {EyeSide::Right, Qt::red}};
  for (const auto& [eye, colour] : colours) {
    // The cross and both glint markers of each eye must share that eye's colour.
    for (QGraphicsItemGroup* group : {crossHairs.eyeGroup(eye), crossHairs.glintMarker(eye, 0),
                                      crossHairs.glintMarker(eye, 1)}) {
      for (QGraphicsItem* child : group->childItems()) {
        auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(child);
        // Legacy items are all lines, so a failed cast stops the test before the pointer is
        // dereferenced.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->pen().color(), colour);
        EXPECT_TRUE(line->pen().isCosmetic());
      }
    }
  }
}

TEST(EyeCrossHairs, ABuildReplacesTheItemsOfTheLastStyle) {
  QGraphicsScene scene;
  EyeCrossHairs crossHairs;
  // Legacy leaves two groups and four markers with their lines, and the Box build must remove them
  // all.
  crossHairs.build(scene, CrossHairStyle::Legacy, kMonitorHeight);
  crossHairs.build(scene, CrossHairStyle::Box, kMonitorHeight);
  // scene.items() counts children too: each group plus its square.
  EXPECT_EQ(scene.items().size(), 2 * 2) << "two groups with one square each";
  crossHairs.build(scene, CrossHairStyle::None, kMonitorHeight);
  EXPECT_EQ(scene.items().size(), 2) << "two empty groups";
}

TEST(EyeCrossHairs, ASceneGoneFirstLeavesNothingToDelete) {
  auto scene = std::make_unique<QGraphicsScene>();
  EyeCrossHairs crossHairs;
  crossHairs.build(*scene, CrossHairStyle::Legacy, kMonitorHeight);
  // Destroying the scene deletes its items and sets the QPointer to null.
  scene.reset();
  EXPECT_EQ(crossHairs.eyeGroup(EyeSide::Left), nullptr);
  // These calls must return early without touching the deleted items.
  crossHairs.placeEye(EyeSide::Left, eyeAt({1, 1}, {1, 1}, {1, 1}), true);
  crossHairs.hideGlintMarkers();
  QGraphicsScene another;
  crossHairs.build(another, CrossHairStyle::Cross, kMonitorHeight);
  // Only the new items are in the new scene: two groups plus two lines each.
  EXPECT_EQ(another.items().size(), 2 + 2 * 2);
}

TEST(EyeCrossHairs, AnEyeLostLeavesParensCrossAndBoxWhereTheyWereAndHidesLegacy) {
  for (CrossHairStyle style : {CrossHairStyle::Parens, CrossHairStyle::Cross, CrossHairStyle::Box,
                               CrossHairStyle::Legacy}) {
    const std::string name = crossHairStyleName(style).toStdString();
    QGraphicsScene scene;
    EyeCrossHairs crossHairs;
    crossHairs.build(scene, style, kMonitorHeight);
    // Both eyes are placed first, so losing one is checked against a shown mark.
    crossHairs.placeEye(EyeSide::Left, eyeAt({50, 40}, {48, 42}, {52, 42}), true);
    crossHairs.placeEye(EyeSide::Right, eyeAt({90, 41}, {88, 43}, {92, 43}), true);
    // An empty EyeInView has no pupil, so the left eye is lost.
    crossHairs.placeEye(EyeSide::Left, EyeInView{}, true);

    QGraphicsItemGroup* left = crossHairs.eyeGroup(EyeSide::Left);
    const bool legacy = style == CrossHairStyle::Legacy;
    // Only legacy hides a lost eye's mark; the other styles keep it shown.
    EXPECT_EQ(left->isVisible(), !legacy) << name;
    EXPECT_EQ(left->pos(), QPointF(50, 40)) << name << ": the lost eye's mark did not move";
    // Losing one eye must not affect the other.
    EXPECT_TRUE(crossHairs.eyeGroup(EyeSide::Right)->isVisible()) << name << ": the other eye";
    if (legacy) {
      EXPECT_FALSE(crossHairs.glintMarker(EyeSide::Left, 0)->isVisible());
      EXPECT_FALSE(crossHairs.glintMarker(EyeSide::Left, 1)->isVisible());
      // The right eye's markers stay shown, since showGlints was true when that eye was placed.
      EXPECT_TRUE(crossHairs.glintMarker(EyeSide::Right, 1)->isVisible());
    }
  }
}

TEST(EyeCrossHairs, GlintMarkersOnlyWithLegacyOverTheCameraInFullScreenOrOneToOne) {
  struct Case {
    CrossHairStyle style;
    bool camera;
    bool wide;
    bool shown;
  };
  // Only the first row meets all three conditions.
  const Case cases[] = {
      {CrossHairStyle::Legacy, true, true, true},   {CrossHairStyle::Legacy, true, false, false},
      {CrossHairStyle::Legacy, false, true, false}, {CrossHairStyle::Parens, true, true, false},
      {CrossHairStyle::Cross, true, true, false},   {CrossHairStyle::Box, true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glintMarkersWanted(c.style, c.camera, c.wide), c.shown)
        << crossHairStyleName(c.style).toStdString() << " camera " << c.camera << " wide "
        << c.wide;
  }

  QGraphicsScene scene;
  EyeCrossHairs crossHairs;
  crossHairs.build(scene, CrossHairStyle::Legacy, kMonitorHeight);
  // showGlints is true and both glints have places, so both markers show at the glint positions.
  crossHairs.placeEye(EyeSide::Right, eyeAt({90, 41}, {88, 43}, {92, 43}), true);
  QGraphicsItemGroup* first = crossHairs.glintMarker(EyeSide::Right, 0);
  QGraphicsItemGroup* second = crossHairs.glintMarker(EyeSide::Right, 1);
  EXPECT_TRUE(first->isVisible() && second->isVisible());
  EXPECT_EQ(first->pos(), QPointF(88, 43));
  EXPECT_EQ(second->pos(), QPointF(92, 43));
  // Back to the normal mode: the markers go, the pupil's cross stays.
  crossHairs.placeEye(EyeSide::Right, eyeAt({91, 41}, {89, 43}, {93, 43}), false);
  EXPECT_FALSE(first->isVisible() || second->isVisible());
  EXPECT_TRUE(crossHairs.eyeGroup(EyeSide::Right)->isVisible());
  // A glint without a place hides its marker only.
  crossHairs.placeEye(EyeSide::Right, EyeInView{QPointF(91, 41), QPointF(89, 43), std::nullopt},
                      true);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(second->isVisible());
  // Hides the markers regardless of what the last placeEye left shown.
  crossHairs.hideGlintMarkers();
  EXPECT_FALSE(first->isVisible());
}

}  // namespace
}  // namespace ravix
