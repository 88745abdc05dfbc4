// The scene of the playback device.
#include "PlaybackSource.h"

#include <cstring>

#include "ImageEyeFinder.h"

namespace sondrel2 {
namespace {

class PlaybackSource final : public SceneSource {
 public:
  // The eyes are found once, here, and every sample hands out a copy of that result. Frames
  // therefore differ only in their time stamp; frameIndex stays at its initial value.
  explicit PlaybackSource(GreyImage image) : image_(std::move(image)) {
    findEyes(image_, sample_.eyes);
  }

  int sensorWidthPix() const override { return image_.widthPix; }
  int sensorHeightPix() const override { return image_.heightPix; }
  // A stored image carries no camera geometry, so both values report 0, which the interface uses
  // for unknown.
  double focalLengthPix() const override { return 0; }
  double lightSeparationMm() const override { return 0; }

  SceneSample sample(double timeMs) override {
    SceneSample sample = sample_;
    sample.timeMs = timeMs;
    return sample;
  }

  // The sample is ignored, so every frame shows the same stored bytes whatever instant it asks
  // for.
  void render(const SceneSample&, std::uint8_t* pixels) const override {
    std::memcpy(pixels, image_.pixels.data(), image_.pixels.size());
  }

 private:
  GreyImage image_;
  SceneSample sample_;
};

}  // namespace

std::shared_ptr<SceneSource> makePlaybackSource(GreyImage image) {
  return std::make_shared<PlaybackSource>(std::move(image));
}

}  // namespace sondrel2
