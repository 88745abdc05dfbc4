// The animated picture item: slides with and without fading end where they should, fades leave
// the position alone, a call during a running animation restarts only what it drives, the
// rotations change nothing, and an item can go while it is animating.
#include "AnimatedGVPixmap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QPixmap>
#include <memory>
#include <vector>

#include "EventLoopWaits.h"
#include "TestApplication.h"

namespace ravix {
namespace {

constexpr int kDeadlineMs = 10000;
// The length of the rotations asked for below.
constexpr int kRotationMs = 100;
// Qt moves its animations on in steps of this many milliseconds.
constexpr int kAnimationTickMs = 16;

class AnimatedGVPixmapTest : public ::testing::Test {
 protected:
  AnimatedGVPixmapTest() {
    QPixmap picture(40, 30);
    picture.fill(Qt::darkGreen);
    item.setPixmap(picture);
  }
  bool settles() {
    return processEventsUntil([this] { return !item.isAnimating(); }, kDeadlineMs);
  }
  QApplication& app = testApplication();  // before the item
  AnimatedGVPixmap item;
};

TEST_F(AnimatedGVPixmapTest, SlideWithFadeEndsAtTheTargetWithTheOppositeOpacity) {
  struct Case {
    qreal startOpacity;
    qreal endOpacity;
  };
  const Case cases[] = {{1.0, 0.0}, {0.3, 0.7}, {0.0, 1.0}};
  for (const Case& c : cases) {
    item.setPos(0, 0);
    item.setOpacity(c.startOpacity);
    item.slide(120, QPointF(1000, 0));
    ASSERT_TRUE(settles()) << "slide from opacity " << c.startOpacity << " did not end";
    EXPECT_EQ(item.pos(), QPointF(1000, 0)) << "from opacity " << c.startOpacity;
    EXPECT_NEAR(item.opacity(), c.endOpacity, 1e-9) << "from opacity " << c.startOpacity;
  }
}

TEST_F(AnimatedGVPixmapTest, ASecondSlideFadesBackIn) {
  item.slide(100, QPointF(0, 1000));
  ASSERT_TRUE(settles()) << "first slide did not end";
  ASSERT_DOUBLE_EQ(item.opacity(), 0.0);
  item.slide(100, QPointF(0, 0), QEasingCurve::InOutBack);
  ASSERT_TRUE(settles()) << "second slide did not end";
  EXPECT_EQ(item.pos(), QPointF(0, 0));
  EXPECT_DOUBLE_EQ(item.opacity(), 1.0);
}

TEST_F(AnimatedGVPixmapTest, SlideWithoutFadeKeepsTheOpacity) {
  item.setOpacity(0.4);
  item.slide(100, QPointF(-50, 25), QEasingCurve::Linear, false);
  ASSERT_TRUE(settles()) << "slide did not end";
  EXPECT_EQ(item.pos(), QPointF(-50, 25));
  EXPECT_DOUBLE_EQ(item.opacity(), 0.4);
}

TEST_F(AnimatedGVPixmapTest, FadeLowersTheOpacityStepByStepAndLeavesThePosition) {
  item.setPos(12, 34);
  item.fade(500, 0.0, QEasingCurve::Linear);
  std::vector<qreal> seen;
  ASSERT_TRUE(processEventsUntil(
      [&] {
        seen.push_back(item.opacity());
        return !item.isAnimating();
      },
      kDeadlineMs))
      << "fade did not end";
  EXPECT_DOUBLE_EQ(item.opacity(), 0.0);
  EXPECT_EQ(item.pos(), QPointF(12, 34));
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_LE(seen[i], seen[i - 1]) << "opacity rose at sample " << i;
  }
}

TEST_F(AnimatedGVPixmapTest, AFadeDuringASlideLetsTheSlideFinish) {
  item.slide(300, QPointF(500, 0));
  ASSERT_TRUE(processEventsUntil([&] { return item.pos().x() > 0; }, kDeadlineMs))
      << "slide never moved the item";
  item.fade(100, 0.5, QEasingCurve::Linear);
  ASSERT_TRUE(settles()) << "slide and fade did not end";
  EXPECT_EQ(item.pos(), QPointF(500, 0));
  EXPECT_DOUBLE_EQ(item.opacity(), 0.5);
}

TEST_F(AnimatedGVPixmapTest, ASlideDuringASlideGoesOnFromWhereTheItemIs) {
  item.slide(2000, QPointF(1000, 0), QEasingCurve::Linear, false);
  ASSERT_TRUE(processEventsUntil([&] { return item.pos().x() > 0; }, kDeadlineMs))
      << "slide never moved the item";
  item.slide(100, QPointF(0, 200), QEasingCurve::Linear, false);
  const qreal xAtRestart = item.pos().x();
  EXPECT_GT(xAtRestart, 0) << "the restart jumped back to the first slide's start";
  ASSERT_TRUE(settles()) << "second slide did not end";
  EXPECT_EQ(item.pos(), QPointF(0, 200));
}

TEST_F(AnimatedGVPixmapTest, RotationsChangeNothing) {
  item.setPos(5, 6);
  item.setOpacity(0.8);
  item.rotateIn(kRotationMs, Qt::TopLeftCorner);
  item.rotateIn(kRotationMs, Qt::TopRightCorner, QEasingCurve::Linear);
  item.rotateIn(kRotationMs, Qt::BottomLeftCorner, QEasingCurve::Linear, false);
  item.rotateOut(kRotationMs, Qt::BottomRightCorner);
  item.rotateOut(kRotationMs, Qt::TopLeftCorner, QEasingCurve::Linear);
  item.rotateOut(kRotationMs, Qt::TopLeftCorner, QEasingCurve::Linear, true);
  EXPECT_FALSE(item.isAnimating());
  // A watch over the rotations' length and half again that nothing moves.
  processEventsFor(kRotationMs * 3 / 2);
  EXPECT_EQ(item.pos(), QPointF(5, 6));
  EXPECT_DOUBLE_EQ(item.opacity(), 0.8);
  EXPECT_DOUBLE_EQ(item.rotation(), 0.0);
  EXPECT_DOUBLE_EQ(item.scale(), 1.0);
}

TEST_F(AnimatedGVPixmapTest, ANegativeDurationSetsTheEndAtOnce) {
  item.slide(-5, QPointF(7, 8));
  ASSERT_TRUE(settles()) << "slide of negative duration did not end";
  EXPECT_EQ(item.pos(), QPointF(7, 8));
  EXPECT_DOUBLE_EQ(item.opacity(), 0.0);
}

// Animations of other objects drive the item through these property names.
TEST_F(AnimatedGVPixmapTest, PropertiesReachTheItem) {
  item.setProperty("z", 3.5);
  item.setProperty("x", 11.0);
  item.setProperty("y", 22.0);
  item.setProperty("scale", 2.0);
  item.setProperty("transformOriginPoint", QPointF(20, 15));
  item.setProperty("rotation", 90.0);
  item.setProperty("visible", false);
  item.setProperty("enabled", false);
  EXPECT_DOUBLE_EQ(item.zValue(), 3.5);
  EXPECT_EQ(item.pos(), QPointF(11, 22));
  EXPECT_EQ(item.property("pos").toPointF(), QPointF(11, 22));
  EXPECT_DOUBLE_EQ(item.scale(), 2.0);
  EXPECT_EQ(item.transformOriginPoint(), QPointF(20, 15));
  EXPECT_DOUBLE_EQ(item.rotation(), 90.0);
  EXPECT_FALSE(item.isVisible());
  EXPECT_FALSE(item.isEnabled());
}

TEST(AnimatedGVPixmapLifetime, AnItemCanGoWhileItAnimates) {
  testApplication();
  auto scene = std::make_unique<QGraphicsScene>();
  auto* inScene = new AnimatedGVPixmap();  // the scene takes it over
  scene->addItem(inScene);
  inScene->slide(1000, QPointF(100, 100));
  auto alone = std::make_unique<AnimatedGVPixmap>();
  alone->fade(1000, 0.0, QEasingCurve::Linear);
  // Lets the animations take a few steps, and then lets any step still due after the items went
  // run: neither may reach a deleted item.
  processEventsFor(3 * kAnimationTickMs);
  scene.reset();
  alone.reset();
  processEventsFor(3 * kAnimationTickMs);
  SUCCEED();
}

}  // namespace
}  // namespace ravix
