// The camera choice stored without the dialog: the field of view from lens, distance and the
// sensor's pixels.
#include "VideoHardwareChoice.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(VideoHardwareChoiceTest, TheFieldOfViewFollowsLensDistanceAndSensor) {
  struct Case {
    int row;
    double lensCm;
    double distanceCm;
    double fovXMm;
    double fovYMm;
  };
  const Case cases[] = {
      {kRowDragonfly2Vga, 1.6, 55.0, 82.5, 61.875},    // 7.76 pixels a millimetre
      {kRowDragonfly2Sxga, 1.6, 55.0, 165.0, 123.75},  // the simulated default camera
      {kRowSumix, 2.5, 65.0, 148.2624, 111.1968},      // 2.2 um pixels
  };
  const DeviceTypeTable table = MakeDeviceTypeTable();
  for (const Case& c : cases) {
    VideoCapSettings stored;
    stored.ManualOverride = 1;
    StoreVideoHardwareChoice(table, c.row, c.lensCm, c.distanceCm, stored);
    EXPECT_EQ(stored.CurrentDevID, c.row);
    EXPECT_EQ(stored.CurrentDevName, table[c.row].description);
    EXPECT_EQ(stored.Lens, c.lensCm);
    EXPECT_EQ(stored.Distance, c.distanceCm);
    EXPECT_EQ(stored.ManualOverride, 0);
    EXPECT_NEAR(stored.FOVXMM, c.fovXMm, 1e-9) << c.row;
    EXPECT_NEAR(stored.FOVYMM, c.fovYMm, 1e-9) << c.row;
  }
}

}  // namespace
}  // namespace vistrel
