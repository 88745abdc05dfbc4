// The live view's eye overlays on the simulated device under a real X display: the cross-hairs
// that the view draws over the camera image sit on the simulated user's pupils. The picture is
// grabbed from the screen's view and the crosses found by their colour; where they should be
// comes from the simulated user's own truth, not from the device's record.
#include <QSignalSpy>
#include <cmath>

#include "DeviceThreadFixture.h"
#include "EyeFrameMapping.h"
#include "LiveViewWidget.h"
#include "eyesim/Renderer.h"
#include "eyesim/Simulator.h"
#include "platform/Clock.h"

namespace ravix {
namespace {

// The device's camera as the simulated device library builds it: a 1280 x 1024 sensor of
// 4.8 um pixels behind a 16 mm lens, set up for a user at 65 cm.
eyesim::CameraModel deviceCamera() {
  eyesim::CameraModel camera;
  camera.name = "Sondrel2 camera";
  camera.widthPix = 1280;
  camera.heightPix = 1024;
  camera.pixelPitchMm = 0.0048;
  camera.focalLengthMm = 16.0;
  camera.workingDistanceMm = 650.0;
  camera.fNumber = 4.0;
  return camera;
}

// How far a cross's centre may lie from the truth, in pixels of the view on the screen: the
// device's measuring noise (about 0.1 sensor pixel), the fixation's jitter, the cosmetic lines
// drawn on whole pixels with antialiasing, and the picture scaled to the view.
constexpr double kToleranceViewPix = 1.5;

// The centre of the pixels of one hue in the picture (nothing when there are none).
std::optional<QPointF> centreOf(const QImage& image, bool (*matches)(QColor)) {
  double sumX = 0, sumY = 0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!matches(QColor(image.pixel(x, y)))) continue;
      sumX += x + 0.5;
      sumY += y + 0.5;
      ++count;
    }
  }
  if (count == 0) return std::nullopt;
  return QPointF(sumX / count, sumY / count);
}

bool cyan(QColor c) { return c.green() - c.red() > 100 && c.blue() - c.red() > 100; }
bool red(QColor c) { return c.red() - c.green() > 100 && c.red() - c.blue() > 100; }

// The simulated user's pupils on the sensor: a still head fixating the screen's centre. The
// camera faces the user, so the user's left eye is on the right of the sensor's picture.
struct PupilTruth {
  eyesim::Point2 left;
  eyesim::Point2 right;
};

class LiveViewOverlaysOnDeviceTest : public DeviceThreadTest {
 protected:
  void SetUp() override {
    DeviceThreadTest::SetUp();
    makeThread();
    ASSERT_TRUE(thread_->isEyeTrackerStarted());
    const eyesim::ScenarioResult scenario = eyesim::scenarioFromEnvironment();
    ASSERT_TRUE(scenario.ok()) << scenario.error;
    eyesim::Simulator simulator(*scenario.scenario, deviceCamera(), false);
    const eyesim::FrameTruth truth =
        simulator.renderer(1).truth(simulator.userState(5000, platform::nowMs()));
    const eyesim::EyeTruth& left = truth.eyes[eyesim::kImageRightEye];
    const eyesim::EyeTruth& right = truth.eyes[eyesim::kImageLeftEye];
    ASSERT_TRUE(left.open && right.open && left.pupilInFrame && right.pupilInFrame);
    truth_ = {left.pupilCentre, right.pupilCentre};
    flipX_ = deviceValue(thread_->deviceId(), "DeviceFlipX") != 0;
  }

  // A sensor point in the view's scene, through the frame the record describes (the device's
  // decimation by its scale factor; the sensor itself for a record without image).
  std::optional<QPointF> inScene(eyesim::Point2 sensor, const SondrelFrameData& record,
                                 const LiveViewWidget& view) const {
    double x = flipX_ ? thread_->sensorWidth() - 1 - sensor.x : sensor.x;
    double y = sensor.y;
    if (record.scaleFactor > 0) {
      x = (x + 0.5) / record.scaleFactor - 0.5;
      y = (y + 0.5) / record.scaleFactor - 0.5;
    }
    return frameToView(QPointF(x, y),
                       eyeFrameSizeOf(record, thread_->sensorWidth(), thread_->sensorHeight()),
                       view.viewRect().size());
  }

  PupilTruth truth_;
  bool flipX_ = false;
};

TEST_F(LiveViewOverlaysOnDeviceTest, TheCrossHairsSitOnTheSimulatedPupils) {
  QSignalSpy records(thread_.get(), &Sondrel2Thread::capturedEyeData);
  LiveViewWidget view(thread_.get(), false);
  view.setImageType(CameraImage);  // the legacy cross-hairs: cyan left, red right
  view.show();
  const auto bothShown = [&] {
    const EyeCrossHairs& crossHairs = view.eyeOverlays().crossHairs();
    return view.framesShown() >= 5 && crossHairs.eyeGroup(EyeSide::Left)->isVisible() &&
           crossHairs.eyeGroup(EyeSide::Right)->isVisible();
  };
  ASSERT_TRUE(waitFor(bothShown, 15000, "five frames and both eyes' cross-hairs in the view"));
  ASSERT_FALSE(records.isEmpty());
  const SondrelFrameData record = records.last().at(0).value<SondrelFrameData>();
  ASSERT_GT(record.scaleFactor, 0.0f) << "the camera image carries its frame";

  const QImage shot = view.cameraView()->viewport()->grab().toImage();
  const std::optional<QPointF> leftCross = centreOf(shot, cyan);
  const std::optional<QPointF> rightCross = centreOf(shot, red);
  ASSERT_TRUE(leftCross) << "no cyan cross in the view";
  ASSERT_TRUE(rightCross) << "no red cross in the view";

  // The truth in the view's scene, then on the screen's view.
  const auto onScreen = [&](eyesim::Point2 pupil) {
    const std::optional<QPointF> scene = inScene(pupil, record, view);
    EXPECT_TRUE(scene) << "the pupil lies in the frame";
    return view.cameraView()->viewportTransform().map(scene.value_or(QPointF()));
  };
  const QPointF leftWanted = onScreen(truth_.left);
  const QPointF rightWanted = onScreen(truth_.right);
  EXPECT_LT(QLineF(*leftCross, leftWanted).length(), kToleranceViewPix)
      << "left cross at " << leftCross->x() << "," << leftCross->y() << ", pupil at "
      << leftWanted.x() << "," << leftWanted.y();
  EXPECT_LT(QLineF(*rightCross, rightWanted).length(), kToleranceViewPix)
      << "right cross at " << rightCross->x() << "," << rightCross->y() << ", pupil at "
      << rightWanted.x() << "," << rightWanted.y();
  view.hide();
}

// How far the avatar's point between the eyes may lie from the middle of the simulated pupils,
// in units of the view's scene (the sensor at the display scale): the device's measuring noise
// and the fixation's jitter, well below a pixel of the sensor.
constexpr double kAvatarToleranceScene = 0.5;

TEST_F(LiveViewOverlaysOnDeviceTest, TheAvatarStandsBetweenTheSimulatedPupilsWithoutACameraImage) {
  QSignalSpy records(thread_.get(), &Sondrel2Thread::capturedEyeData);
  LiveViewWidget view(thread_.get(), false);
  view.setImageType(AvatarImage);  // the device is asked for no image: eyes in sensor pixels
  view.show();
  const auto imageless = [&] {
    return !records.isEmpty() &&
           records.last().at(0).value<SondrelFrameData>().scaleFactor == 0.0f &&
           view.avatarItem()->isVisible();
  };
  ASSERT_TRUE(waitFor(imageless, 15000, "eye data without an image and the avatar shown"));
  const int seen = int(records.count());
  ASSERT_TRUE(waitFor([&] { return records.count() >= seen + 3; }, 10000,
                      "three more eye-data records for the avatar"));
  QCoreApplication::processEvents();
  const SondrelFrameData record = records.last().at(0).value<SondrelFrameData>();
  ASSERT_EQ(record.scaleFactor, 0.0f);
  EXPECT_EQ(view.viewRect().size(), QSizeF(thread_->sensorWidth() / thread_->displayScale(),
                                           thread_->sensorHeight() / thread_->displayScale()))
      << "the view shows the sensor at the display scale once the frames carry no image";

  const std::optional<QPointF> left = inScene(truth_.left, record, view);
  const std::optional<QPointF> right = inScene(truth_.right, record, view);
  ASSERT_TRUE(left && right) << "the pupils lie on the sensor";
  const QPointF middle = (*left + *right) / 2;
  const QPointF avatar = view.avatarItem()->pos();
  EXPECT_LT(QLineF(avatar, middle).length(), kAvatarToleranceScene)
      << "avatar at " << avatar.x() << "," << avatar.y() << ", pupils' middle at " << middle.x()
      << "," << middle.y();
  EXPECT_NEAR(view.avatarItem()->scale(), QLineF(*left, *right).length() / kAvatarEyeDistancePix,
              0.01)
      << "the face is as wide as the eyes are apart";
  EXPECT_FALSE(view.cameraItem()->isVisible());
  view.hide();
}

TEST_F(LiveViewOverlaysOnDeviceTest, TheCornerIconsShowBothEyesFoundInEveryCorner) {
  LiveViewWidget view(thread_.get(), false);
  view.setImageType(CameraImage);
  view.show();
  view.on_fullScreenButton();
  view.on_cornersToolButton();
  const auto bothFound = [&] {
    const EyeCornerIcons& icons = view.eyeOverlays().cornerIcons();
    return icons.isShown() && icons.eyeState(EyeSide::Left) == EyeState::Found &&
           icons.eyeState(EyeSide::Right) == EyeState::Found && view.framesShown() >= 3;
  };
  ASSERT_TRUE(waitFor(bothFound, 15000, "both eyes found with the corner icons on"));
  QCoreApplication::processEvents();

  const QImage shot = view.grab().toImage();
  ASSERT_EQ(shot.size(), view.size());
  for (const CornerIconPlace& place : cornerIconPlaces(shot.size(), kEyeIconSize)) {
    // The icons are filled with their state's colour; the top band shows it.
    const QColor colour(shot.pixel(place.topLeft + QPoint(kEyeIconSize / 2, 5)));
    EXPECT_GT(colour.green(), colour.red() + 60)
        << (place.eye == EyeSide::Left ? "left" : "right") << " eye's icon at " << place.topLeft.x()
        << "," << place.topLeft.y() << " is not green";
  }
  view.hide();
}

}  // namespace
}  // namespace ravix
