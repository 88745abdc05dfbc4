// One frame a device produced: its finished frame record (without pixels) and what is needed to
// draw its image when a reader asks for it. The image is drawn once, by the first reader that
// wants it, at the frame's scale and orientation; the frame is immutable otherwise and shared
// by every reader.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "SceneSource.h"
#include "sondrel2/SondrelFrameData.h"

namespace sondrel2 {

class DeviceFrame {
 public:
  struct Picture {
    std::shared_ptr<const SceneSource> source;  // null: the test pattern
    SceneSample sample;
    int sensorWidthPix = 0;
    int sensorHeightPix = 0;
    float scale = 1;  // 0: no image
    bool flipX = false;
    bool flipY = false;
  };

  DeviceFrame(const SondrelFrameData& record, Picture picture)
      : record_(record), picture_(std::move(picture)) {}

  // The record; its pixel pointer is null.
  const SondrelFrameData& record() const { return record_; }
  // The image at the record's width and height (empty when it carries none); thread-safe.
  const std::vector<std::uint8_t>& image() const;

 private:
  void draw() const;

  SondrelFrameData record_;
  Picture picture_;
  mutable std::once_flag drawn_;
  mutable std::vector<std::uint8_t> image_;
};

// The test pattern that image source 1 shows: a diagonal ramp with a grid every 64 pixels.
void drawTestPattern(int widthPix, int heightPix, std::uint8_t* pixels);

}  // namespace sondrel2
