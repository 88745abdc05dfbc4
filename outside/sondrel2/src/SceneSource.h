// What a simulated device films: the scene's truth at an instant (each eye's pupil and glints on
// the sensor, where the user looks, how far away the user is) and, only when a reader wants the
// picture, the rendered grey image of that instant. The camera devices film eyesim's simulated
// user; the playback device shows a stored image; the test pattern has no eyes.
#pragma once

#include <cstdint>
#include <memory>

#include "EyeFit.h"

namespace sondrel2 {

struct SceneEye {
  bool inFrame = false;  // the pupil lies inside the sensor
  bool open = false;     // the lids leave the pupil visible
  Vec2 pupil;            // sensor pixels, pixel centres at integer coordinates
  double pupilDiameterPix = 0;
  Vec2 glints[2];  // ordered by sensor x
  bool glintVisible[2] = {false, false};
};

struct SceneSample {
  double timeMs = 0;
  std::uint64_t frameIndex = 0;  // seeds the sensor noise of the rendered image
  SceneEye eyes[2];              // by SondrelEyeType: the user's left eye, then the right
  double distanceMm = 0;         // camera to the eyes, 0 when unknown
  double defocusPix = 0;         // blur radius of the eyes' image
  double renderGain = 1;         // brightness of the rendered image, 1 nominal (set by the device)
  std::shared_ptr<const void> sourceState;  // what the source needs to draw this instant
};

class SceneSource {
 public:
  virtual ~SceneSource() = default;

  virtual int sensorWidthPix() const = 0;
  virtual int sensorHeightPix() const = 0;
  // The camera's focal length in sensor pixels and the distance of its two lights, with which
  // the device turns glint distances into corneal radii; 0 when unknown.
  virtual double focalLengthPix() const = 0;
  virtual double lightSeparationMm() const = 0;

  // The truth at a time of the suite's clock; called by the device's frame thread only.
  virtual SceneSample sample(double timeMs) = 0;
  // Draws the sample's instant at full sensor size into pixels (width x height bytes); any
  // thread, also several at once.
  virtual void render(const SceneSample& sample, std::uint8_t* pixels) const = 0;
};

}  // namespace sondrel2
