// One frame's eye data on the live view's scene: the avatar follows the head, the view learns a
// changed frame scale and the distance, and a broken record places nothing.
#include "EyeOverlays.h"

#include <gtest/gtest.h>

#include <QGraphicsBlurEffect>
#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <cmath>
#include <limits>

#include "DistanceBar.h"

namespace ravix {
namespace {

// A record of a 320 x 240 frame (scale 4 of a 1280 x 960 sensor) with both eyes found.
SondrelFrameData twoEyes(QPointF left, QPointF right) {
  // Value-initialised, so the ROI and every field not set below start at zero. Each glint sits 2
  // pixels beside the pupil and 2 below it.
  SondrelFrameData record{};
  record.widthPix = 320;
  record.heightPix = 240;
  record.scaleFactor = 4.0f;
  record.leftEye.found = 1;
  record.leftEye.pupilXPix = float(left.x());
  record.leftEye.pupilYPix = float(left.y());
  record.leftEye.glint1XPix = float(left.x() - 2);
  record.leftEye.glint1YPix = float(left.y() + 2);
  record.leftEye.glint2XPix = float(left.x() + 2);
  record.leftEye.glint2YPix = float(left.y() + 2);
  // The copy takes found and the glints from the left eye; only the pupil moves, so the right
  // eye's glints stay beside the left pupil.
  record.rightEye = record.leftEye;
  record.rightEye.pupilXPix = float(right.x());
  record.rightEye.pupilYPix = float(right.y());
  record.focus = 6.0f;
  record.distanceCm = 62.5f;
  return record;
}

class EyeOverlaysTest : public ::testing::Test {
 protected:
  EyeOverlaysTest() {
    overlays.crossHairs().build(scene, CrossHairStyle::Legacy, 1080);
    // The avatar starts hidden, so the first avatar frame must go through poseAvatar's branch that
    // hides the camera item and shows the avatar.
    QPixmap face(816, 838);
    face.fill(Qt::yellow);
    avatar = scene.addPixmap(face);
    avatar->hide();
    camera = scene.addPixmap(QPixmap(320, 240));
    blur = new QGraphicsBlurEffect;
    avatar->setGraphicsEffect(blur);  // the item owns it
    overlays.attachAvatar(avatar, camera, blur);
    // This matches the scale 4 of the twoEyes records, so those frames count as no scale change
    // and return no new view rectangle.
    memory.lastFrameScale = 4.0f;
  }

  // The 1280 x 960 sensor at display scale 4 gives the 320 x 240 view rectangle, the same size as
  // the twoEyes frames, so frame points map 1:1 apart from the mirror.
  EyeFrameView cameraView() const {
    EyeFrameView view;
    view.sensorWidth = 1280;
    view.sensorHeight = 960;
    view.displayScale = 4.0;
    view.viewRect = QRectF(0, 0, 320, 240);
    return view;
  }

  QGraphicsScene scene;
  HeadPoseMemory memory;
  // Declared after memory, which it holds by reference; members are constructed in declaration
  // order.
  EyeOverlays overlays{memory, DistanceBar::programImagesFolder()};
  QGraphicsPixmapItem* avatar = nullptr;
  QGraphicsPixmapItem* camera = nullptr;
  QGraphicsBlurEffect* blur = nullptr;
};

TEST_F(EyeOverlaysTest, TheAvatarTakesTheCameraImagesPlaceAndFollowsTheHead) {
  EyeFrameView view = cameraView();
  view.avatar = true;
  view.fullScreenOrOneToOne = true;
  // Frame x 200 and 100 land mirrored at view x 120 and 220.
  overlays.showFrame(twoEyes({200, 100}, {100, 100}), view);
  EXPECT_TRUE(avatar->isVisible());
  EXPECT_FALSE(camera->isVisible());
  // 170 lies midway between the view pupils 120 and 220, and the pupils share y 100, so the
  // expected rotation is 0.
  EXPECT_EQ(avatar->pos(), QPointF(170, 100));
  EXPECT_DOUBLE_EQ(avatar->scale(), 100.0 / 290.0);
  EXPECT_DOUBLE_EQ(avatar->rotation(), 0.0);
  EXPECT_DOUBLE_EQ(blur->blurRadius(), 4.0) << "focus 6 below the best 10";
  for (EyeSide eye : {EyeSide::Left, EyeSide::Right}) {
    // The glint markers stay hidden for two reasons: the avatar view asks for none, and showing
    // the avatar hides them.
    EXPECT_FALSE(overlays.crossHairs().glintMarker(eye, 0)->isVisible())
        << "no glint markers over the avatar";
  }

  // Only the right eye: the face stays beside it at the kept distance.
  SondrelFrameData oneEye = twoEyes({200, 100}, {110, 100});
  // The right pupil at frame x 110 lands at view x 210. The expected 50 is half of the first
  // frame's 100 pixel gap.
  oneEye.leftEye.found = 0;
  overlays.showFrame(oneEye, view);
  EXPECT_EQ(avatar->pos(), QPointF(210 - 50, 100));
  EXPECT_DOUBLE_EQ(avatar->scale(), 100.0 / 290.0) << "one eye does not scale";
}

// The camera image in full screen, so showFrame asks for glint markers. calibrated is left false
// by cameraView.
TEST_F(EyeOverlaysTest, TheCameraImageInFullScreenShowsCrossHairsAndGlintMarkers) {
  EyeFrameView view = cameraView();
  view.fullScreenOrOneToOne = true;
  view.normalMode = false;
  const EyeFrameResult result = overlays.showFrame(twoEyes({200, 100}, {100, 100}), view);
  EXPECT_FALSE(avatar->isVisible()) << "the camera image stays";
  EXPECT_EQ(overlays.crossHairs().eyeGroup(EyeSide::Left)->pos(), QPointF(120, 100));
  EXPECT_EQ(overlays.crossHairs().eyeGroup(EyeSide::Right)->pos(), QPointF(220, 100));
  // The left glint1 at frame (198, 102) mirrors to (320 - 198, 102) = (122, 102).
  EXPECT_EQ(overlays.crossHairs().glintMarker(EyeSide::Left, 0)->pos(), QPointF(122, 102));
  // The right eye's second glint, at frame (202, 102), is inside the frame and so has a marker.
  EXPECT_TRUE(overlays.crossHairs().glintMarker(EyeSide::Right, 1)->isVisible());
  EXPECT_FALSE(result.distanceCm) << "the distance bar is for the normal mode";
  EXPECT_TRUE(result.eyeStatesChanged);
  EXPECT_EQ(overlays.cornerIcons().eyeState(EyeSide::Left), EyeState::Found);
}

TEST_F(EyeOverlaysTest, TheDistanceGoesToTheBarOnlyInNormalModeWithACalibration) {
  EyeFrameView view = cameraView();
  // normalMode is true by default, but calibrated is false, so no distance yet.
  EXPECT_FALSE(overlays.showFrame(twoEyes({200, 100}, {100, 100}), view).distanceCm);
  view.calibrated = true;
  const EyeFrameResult result = overlays.showFrame(twoEyes({200, 100}, {100, 100}), view);
  ASSERT_TRUE(result.distanceCm);
  // The record's float 62.5 passes through to the double unchanged, since it is exactly
  // representable.
  EXPECT_DOUBLE_EQ(*result.distanceCm, 62.5);
}

TEST_F(EyeOverlaysTest, AFrameWithoutImageResizesTheViewToTheSensorOnce) {
  EyeFrameView view = cameraView();
  // These are sensor pixels because scale 0 makes the 1280 x 960 sensor the frame. In a 320 x 240
  // view, x 800 maps to (1280 - 800) / 1280 x 320 = 120 and y 400 maps to 400 / 960 x 240 = 100.
  SondrelFrameData record = twoEyes({800, 400}, {400, 400});  // sensor pixels
  record.widthPix = 0;
  record.heightPix = 0;
  record.scaleFactor = 0.0f;
  record.roiXPix = 200;
  record.roiWidthPix = 800;
  record.roiYPix = 300;
  record.roiHeightPix = 200;
  // The memory holds scale 4, so 0 is a change and the view becomes 1280 / 4 x 960 / 4 = 320 x
  // 240.
  const EyeFrameResult first = overlays.showFrame(record, view);
  ASSERT_TRUE(first.newViewRect);
  EXPECT_EQ(*first.newViewRect, QRectF(0, 0, 320, 240));
  // 1280 - (200 + 800) = 280.
  EXPECT_EQ(first.eyeRegion, QRectF(280, 300, 800, 200));
  EXPECT_EQ(overlays.crossHairs().eyeGroup(EyeSide::Left)->pos(), QPointF(120, 100))
      << "sensor coordinates mapped into the new view";
  EXPECT_EQ(memory.lastFrameScale, 0.0f);
  // The same scale with a view that has size leaves the view rectangle alone.
  EXPECT_FALSE(overlays.showFrame(record, view).newViewRect) << "the scale did not change again";

  // The view sized itself by a frame of no size: the next record gives it the sensor again,
  // though the scale did not change.
  view.viewRect = QRectF(0, 0, 0, 0);
  // The empty view alone triggers the resize, and the eyes are mapped into the new 320 x 240
  // rectangle rather than the empty one.
  const EyeFrameResult again = overlays.showFrame(record, view);
  ASSERT_TRUE(again.newViewRect);
  EXPECT_EQ(*again.newViewRect, QRectF(0, 0, 320, 240));
  EXPECT_EQ(overlays.crossHairs().eyeGroup(EyeSide::Left)->pos(), QPointF(120, 100));
}

TEST_F(EyeOverlaysTest, ABrokenRecordPlacesNothingAndNeverAtNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    SondrelFrameData record;
  };
  // The first two cases start whole and lose a frame side just below. In the last case, 900 is
  // past the 320 wide frame and -40 is above its top.
  Case cases[] = {{"frame 0 wide", twoEyes({200, 100}, {100, 100})},
                  {"frame 0 high", twoEyes({200, 100}, {100, 100})},
                  {"pupils at NaN", twoEyes({nan, 100}, {100, nan})},
                  {"pupils beyond the frame", twoEyes({900, 100}, {100, -40})}};
  cases[0].record.widthPix = 0;
  cases[1].record.heightPix = 0;
  for (const Case& c : cases) {
    EyeFrameView view = cameraView();
    view.avatar = true;
    // Each round rebuilds the cross-hairs and moves the avatar to (5, 6), so the checks below see
    // this record's effect alone.
    overlays.crossHairs().build(scene, CrossHairStyle::Parens, 1080);
    avatar->setPos(5, 6);
    overlays.showFrame(c.record, view);
    for (EyeSide eye : {EyeSide::Left, EyeSide::Right}) {
      QGraphicsItemGroup* group = overlays.crossHairs().eyeGroup(eye);
      EXPECT_FALSE(group->isVisible()) << c.what;
      EXPECT_EQ(overlays.cornerIcons().eyeState(eye), EyeState::NotFound) << c.what;
    }
    // Neither eye has a place, so the avatar must keep its position, with a finite scale and
    // rotation.
    EXPECT_EQ(avatar->pos(), QPointF(5, 6)) << c.what << ": the avatar stays";
    EXPECT_TRUE(std::isfinite(avatar->scale()) && std::isfinite(avatar->rotation())) << c.what;
  }
}

}  // namespace
}  // namespace ravix
