// The scene a camera device films: eyesim's simulated user (the scenario of EYESIM_SCENARIO,
// steered by eyesim's control channel) in front of the device's own camera: a 1280 x 1024
// sensor of 4.8 um pixels behind a 16 mm lens, set up for a user at 65 cm.
#include "CameraSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "eyesim/Simulator.h"
#include "platform/Clock.h"
#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {
namespace {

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

// Radius of the blur circle, in pixels, of a point at distanceMm with the lens focused at the
// camera's working distance.
double defocusPix(const eyesim::CameraModel& camera, double distanceMm) {
  double f = camera.focalLengthMm;
  double d0 = camera.workingDistanceMm;
  double aperture = f / camera.fNumber;
  double diameterMm = aperture * f * std::fabs(distanceMm - d0) / (distanceMm * (d0 - f));
  return diameterMm / camera.pixelPitchMm / 2.0;
}

SceneEye sceneEye(const eyesim::EyeTruth& truth) {
  SceneEye eye;
  eye.inFrame = truth.pupilInFrame;
  eye.open = truth.open;
  eye.pupil = {truth.pupilCentre.x, truth.pupilCentre.y};
  eye.pupilDiameterPix = 2.0 * truth.pupilRadiusPix;
  for (int i = 0; i < 2; ++i) {
    eye.glints[i] = {truth.glints[i].x, truth.glints[i].y};
    eye.glintVisible[i] = truth.glintVisible[i];
  }
  return eye;
}

class SimulatedUserSource final : public SceneSource {
 public:
  SimulatedUserSource(const eyesim::Scenario& scenario, const eyesim::CameraModel& camera)
      : simulator_(scenario, camera, true),
        renderer_(simulator_.renderer(1)),
        lightSeparationMm_(scenario.look.lightSeparationMm),
        startMs_(platform::nowMs()) {}

  int sensorWidthPix() const override { return simulator_.camera().widthPix; }
  int sensorHeightPix() const override { return simulator_.camera().heightPix; }
  double focalLengthPix() const override { return simulator_.camera().focalLengthPix(); }
  double lightSeparationMm() const override { return lightSeparationMm_; }

  SceneSample sample(double timeMs) override {
    auto user =
        std::make_shared<const eyesim::UserState>(simulator_.userState(timeMs - startMs_, timeMs));
    eyesim::FrameTruth truth = renderer_.truth(*user);
    SceneSample sample;
    sample.timeMs = timeMs;
    // The camera faces the user: the user's left eye is on the right of its image.
    sample.eyes[Sondrel_EYE_LEFT] = sceneEye(truth.eyes[eyesim::kImageRightEye]);
    sample.eyes[Sondrel_EYE_RIGHT] = sceneEye(truth.eyes[eyesim::kImageLeftEye]);
    sample.distanceMm = truth.cameraDistanceMm;
    sample.defocusPix = defocusPix(simulator_.camera(), truth.cameraDistanceMm);
    sample.sourceState = user;
    return sample;
  }

  void render(const SceneSample& sample, std::uint8_t* pixels) const override {
    auto user = std::static_pointer_cast<const eyesim::UserState>(sample.sourceState);
    if (!user) return;
    renderer_.render(*user, sample.frameIndex, eyesim::PixelRect{}, sample.renderGain, pixels,
                     sensorWidthPix());
  }

 private:
  eyesim::Simulator simulator_;
  const eyesim::Renderer& renderer_;
  double lightSeparationMm_;
  double startMs_;
};

// What a camera films when the scenario cannot be read: no user, a grey picture.
class EmptySource final : public SceneSource {
 public:
  int sensorWidthPix() const override { return 1280; }
  int sensorHeightPix() const override { return 1024; }
  double focalLengthPix() const override { return 0; }
  double lightSeparationMm() const override { return 0; }
  SceneSample sample(double timeMs) override {
    SceneSample sample;
    sample.timeMs = timeMs;
    return sample;
  }
  void render(const SceneSample&, std::uint8_t* pixels) const override {
    std::fill(pixels, pixels + 1280 * 1024, std::uint8_t{16});
  }
};

}  // namespace

std::shared_ptr<SceneSource> makeCameraSource(int deviceIndex) {
  eyesim::ScenarioResult scenario = eyesim::scenarioFromEnvironment();
  if (!scenario.ok()) {
    std::fprintf(stderr, "Sondrel2: device %d films no user: %s\n", deviceIndex + 1,
                 scenario.error.c_str());
    return std::make_shared<EmptySource>();
  }
  return std::make_shared<SimulatedUserSource>(*scenario.scenario, deviceCamera());
}

}  // namespace sondrel2
