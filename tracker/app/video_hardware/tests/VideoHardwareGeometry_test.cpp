// The field of view and pixel density of the video hardware configuration: the examples of each
// device kind, the manual override, and choices that must never divide by 0.
#include "VideoHardwareGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vistrel {
namespace {

// Each case also checks complete(): it must be true exactly when both expected fields of view are
// above 0.
TEST(VideoHardwareGeometryTest, FieldOfViewAndDensityOfEachKindOfChoice) {
  struct Case {
    const char* name;
    VideoHardwareChoiceInputs in;
    double fovXMm, fovYMm, densityXPixPerMm, densityYPixPerMm;
  };
  VideoHardwareChoiceInputs flyCapture{true, kDeviceFlyCapture, 640, 480};
  flyCapture.lensCm = 1.6;
  flyCapture.distanceCm = 55.0;
  // Aggregate order is hardwareChosen, kind, widthPix, heightPix, binned, binning.
  VideoHardwareChoiceInputs sumix{true, kDeviceSumix, 2592, 1944, true, 2};
  sumix.lensCm = 2.5;
  sumix.distanceCm = 65.0;
  // The binning variants keep 65 cm x 0.00022 x 10 / 2.5 = 0.0572 mm per pixel, so 2592 gives
  // 148.2624 mm for each. Only the density changes: 2592 / 148.2624 = 17.4825 at binning 0
  // (counted as 1), half that at 2, and a quarter at -4.
  VideoHardwareChoiceInputs sumixBinning0 = sumix;
  sumixBinning0.binning = 0;
  VideoHardwareChoiceInputs sumixBinningMinus4 = sumix;
  sumixBinningMinus4.binning = -4;
  // The lens and distance are kept so the case shows the override ignores them. The result is 300
  // x 200 mm, and the density is 640 / 300 = 2.1333 and 480 / 200 = 2.4.
  VideoHardwareChoiceInputs manual = flyCapture;
  manual.manualOverride = true;
  manual.manualFovXCm = 30.0;
  manual.manualFovYCm = 20.0;
  // A test image has no lens, so without typed values it stays at 0. Typed values of 20 x 15 cm
  // give 200 x 150 mm and 640 / 200 = 3.2 pix/mm.
  VideoHardwareChoiceInputs testImage{true, kDeviceTestImage, 640, 480};
  VideoHardwareChoiceInputs testImageTyped = testImage;
  testImageTyped.manualFovXCm = 20.0;
  testImageTyped.manualFovYCm = 15.0;
  VideoHardwareChoiceInputs nothingChosen = flyCapture;
  nothingChosen.hardwareChosen = false;
  // A distance without a lens computes nothing. A single typed axis gives 100 mm and 640 / 100 =
  // 6.4 on X, while Y stays 0, so the choice is not complete.
  VideoHardwareChoiceInputs noLens = flyCapture;
  noLens.lensCm = 0.0;
  VideoHardwareChoiceInputs noLensTyped = noLens;
  noLensTyped.manualFovXCm = 10.0;

  const Case cases[] = {
      {"FlyCapture 640 x 480, 16 mm at 50-60 cm", flyCapture, 82.5, 61.875, 7.7576, 7.7576},
      {"Sumix binning 2, 25 mm at 60-70 cm", sumix, 148.2624, 111.1968, 8.7413, 8.7413},
      {"Sumix binning 0 counts as 1", sumixBinning0, 148.2624, 111.1968, 17.4825, 17.4825},
      {"Sumix binning -4 divides by 4", sumixBinningMinus4, 148.2624, 111.1968, 4.3706, 4.3706},
      {"manual override 30 x 20 cm", manual, 300.0, 200.0, 2.1333, 2.4},
      {"test image without a typed field of view", testImage, 0.0, 0.0, 0.0, 0.0},
      {"test image with a typed field of view", testImageTyped, 200.0, 150.0, 3.2, 3.2},
      {"no hardware chosen", nothingChosen, 0.0, 0.0, 0.0, 0.0},
      {"no lens chosen", noLens, 0.0, 0.0, 0.0, 0.0},
      {"no lens chosen, one axis typed", noLensTyped, 100.0, 0.0, 6.4, 0.0},
  };
  for (const Case& c : cases) {
    const VideoHardwareGeometry g = ComputeVideoHardwareGeometry(c.in);
    EXPECT_NEAR(g.fovXMm, c.fovXMm, 1e-4) << c.name;
    EXPECT_NEAR(g.fovYMm, c.fovYMm, 1e-4) << c.name;
    EXPECT_NEAR(g.densityXPixPerMm, c.densityXPixPerMm, 1e-4) << c.name;
    EXPECT_NEAR(g.densityYPixPerMm, c.densityYPixPerMm, 1e-4) << c.name;
    EXPECT_EQ(g.complete(), c.fovXMm > 0.0 && c.fovYMm > 0.0) << c.name;
  }
}

TEST(VideoHardwareGeometryTest, ATestImageCountsAsSixtyCentimetresAndTheOverrideKeepsNoLens) {
  VideoHardwareChoiceInputs testImage{true, kDeviceTestImage, 640, 480};
  // The chosen 65 cm is replaced by the fixed 60 cm for a test image.
  testImage.distanceCm = 65.0;
  EXPECT_EQ(ComputeVideoHardwareGeometry(testImage).distanceCm, 60.0);

  // Under the override the result reports no lens and no distance, even though both were chosen.
  VideoHardwareChoiceInputs manual{true, kDeviceFlyCapture, 640, 480};
  manual.manualOverride = true;
  manual.lensCm = 1.6;
  manual.distanceCm = 55.0;
  const VideoHardwareGeometry g = ComputeVideoHardwareGeometry(manual);
  EXPECT_EQ(g.lensCm, 0.0);
  EXPECT_EQ(g.distanceCm, 0.0);
}

}  // namespace
}  // namespace vistrel
