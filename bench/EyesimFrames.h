// For the benchmarks: eyesim's default user, rendered frame by frame (a frame every 6 ms) on a
// camera of the given size from a scenario's script, with the camera model to set up the image
// processor for the same field of view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eyesim/Simulator.h"

namespace vistrel::bench {

inline eyesim::CameraModel EyesimCamera(int widthPix, int heightPix) {
  eyesim::CameraModel camera;
  camera.widthPix = widthPix;
  camera.heightPix = heightPix;
  return camera;
}

inline std::vector<std::vector<std::uint8_t>> RenderEyesimFrames(int widthPix, int heightPix,
                                                                 const std::string& script,
                                                                 int count) {
  eyesim::Scenario scenario = *eyesim::parseScenario(script, "bench").scenario;
  scenario.screen = eyesim::Screen{};
  eyesim::Simulator sim(scenario, EyesimCamera(widthPix, heightPix), false);
  std::vector<std::vector<std::uint8_t>> frames;
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> pixels(std::size_t(widthPix) * heightPix);
    sim.render(i * 6.0, i * 6.0, i, 1, {}, 1.0, pixels.data(), widthPix);
    frames.push_back(std::move(pixels));
  }
  return frames;
}

}  // namespace vistrel::bench
