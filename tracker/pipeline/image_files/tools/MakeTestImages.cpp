// vistrel-make-test-images: writes the pictures of the test-image device, one raw image file for
// each test row ("Test640x480.mvi", "Test1024x768.mvi", "Test1280x960.mvi"), filmed from the
// simulated user looking at the middle of the screen through a 16 mm lens at 55 cm. The build
// runs it into the "images" folder beside the program.
//
// Usage: vistrel-make-test-images FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ImageResolution.h"
#include "RawImageFile.h"
#include "TestImageFile.h"
#include "eyesim/CameraModel.h"
#include "eyesim/Scenario.h"
#include "eyesim/Simulator.h"

namespace {

constexpr const char* kStillUser =
    "screen 1280 1024 285 215\n"
    "jitter 0\n"
    "fixate 50% 50% 600000\n";

struct Size {
  int widthPix;
  int heightPix;
};
constexpr Size kTestRows[] = {{640, 480}, {1024, 768}, {1280, 960}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vistrel-make-test-images FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const eyesim::ScenarioResult scenario = eyesim::parseScenario(kStillUser, "test image");
  if (!scenario.ok()) {
    std::fprintf(stderr, "vistrel-make-test-images: %s\n", scenario.error.c_str());
    return 1;
  }
  for (const Size& size : kTestRows) {
    eyesim::CameraModel camera;
    camera.name = "Test" + std::to_string(size.widthPix) + "x" + std::to_string(size.heightPix);
    camera.widthPix = size.widthPix;
    camera.heightPix = size.heightPix;
    eyesim::Simulator simulator(*scenario.scenario, camera, false);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.widthPix) * size.heightPix);
    simulator.render(1000.0, 0.0, 0, 1, {}, 1.0, pixels.data(), size.widthPix);
    const vistrel::ImageResolution resolution = vistrel::ComputeImageResolution(
        size.widthPix, size.heightPix, false, 1, camera.fieldOfViewXMm(), camera.fieldOfViewYMm());
    const std::filesystem::path file =
        folder / vistrel::TestImageFile(size.widthPix, size.heightPix).filename();
    if (!vistrel::WriteRawImageFile(file, pixels.data(), size.widthPix, size.heightPix,
                                    resolution)) {
      std::fprintf(stderr, "vistrel-make-test-images: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
