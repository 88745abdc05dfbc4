// The camera state saved with an image: the resolution of the current device row over the stored
// field of view, a binning camera's sensor divided by its binning (0 counting as 1), and the
// exposure, focus and frame time of the moment.
#include "ImageFileState.h"

#include <gtest/gtest.h>

#include "CVideoCap.h"
#include "LiveOptions.h"

namespace vistrel {
namespace {

TEST(ImageFileStateTest, TheResolutionFollowsTheRowTheFieldOfViewAndTheBinning) {
  struct Case {
    const char* name;
    int row;
    std::int32_t binning;
    double xPixPerCm, yPixPerCm;
  };
  const Case cases[] = {
      {"FlyCapture 1280 x 960", kRowDragonfly2Sxga, 2, 80.0, 80.0},
      {"Sumix, binning 2", kRowSumix, 2, 81.0, 81.0},
      {"Sumix, binning -4", kRowSumix, -4, 40.5, 40.5},
      {"Sumix, binning 0 counts as 1", kRowSumix, 0, 162.0, 162.0},
      {"no device", kRowNone, 1, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    LiveOptions options{};
    options.CustomParams_Binning = c.binning;
    options.CustomParams_ExposureMs = 8.5;
    VideoCapSettings stored;
    stored.CurrentDevID = c.row;
    stored.FOVXMM = 160.0;
    stored.FOVYMM = 120.0;
    CVideoCap camera;
    CameraEnvironment environment;
    environment.options = &options;
    environment.stored = &stored;
    camera.SetEnvironment(std::move(environment));

    const ImageFileCameraState state = CurrentImageFileCameraState(camera, stored, options, 42.5);
    EXPECT_NEAR(state.resolution.xPixPerCm, c.xPixPerCm, 1e-9) << c.name;
    EXPECT_NEAR(state.resolution.yPixPerCm, c.yPixPerCm, 1e-9) << c.name;
    EXPECT_EQ(state.exposureMs, 8.5) << c.name;
    EXPECT_EQ(state.focusValue, 42.5) << c.name;
  }
}

}  // namespace
}  // namespace vistrel
