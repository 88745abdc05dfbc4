// The device settings catalogue: its order, the generated value lists and the defaults.
#include "DeviceSettingsCatalogue.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// Entries are checked by index, so the catalogue's order is tested along with its contents.
TEST(DeviceSettingsCatalogue, HoldsTheTwentyFourSettingsWithTheirValueListsAndDefaults) {
  const auto catalogue = buildDeviceSettingsCatalogue();
  ASSERT_EQ(catalogue.size(), 24u);
  struct Case {
    int index;
    const char* name;
    int optionCount;
    const char* first;
    const char* last;
    const char* defaultOption;
  } cases[] = {
      {0, "BandwidthMode", 2, "Auto", "Manual", "Auto"},
      {3, "Binning", 3, "1", "4", "1"},
      {4, "Exposure", 50, "1", "50", "8"},
      {7, "Distance", 65, "30", "350", "70"},
      {8, "LensFocalLength", 101, "0.1", "10.1", "1.6"},
      {10, "GainValue", 101, "0", "100", "34"},
      {15, "GazePointFilterMode", 6, "No Filtering", "Smart", "Method 1"},
      {16, "GazePointFilterValue", 10001, "0", "10000", "69"},
      {18, "InterpolateEnabled", 2, "false", "true", "true"},
      {21, "ImageProcessingEyeRadiusLeft", 301, "0.10", "3.10", "1.30"},
      {23, "ImageProcessingAlgorithm", 15, "Legacy", "Latest", "Legacy FPGA PCS Hybrid"},
  };
  for (const Case& c : cases) {
    const DeviceSetting& setting = catalogue.at(c.index);
    EXPECT_EQ(setting.name, c.name) << c.index;
    // The counts follow from the ends and a fixed step: 30 to 350 in steps of 5 gives 65 values,
    // 0.1 to 10.1 in steps of 0.1 gives 101, and 0.10 to 3.10 in steps of 0.01 gives 301.
    EXPECT_EQ(setting.options.size(), c.optionCount) << c.name;
    EXPECT_EQ(setting.options.first(), c.first) << c.name;
    EXPECT_EQ(setting.options.last(), c.last) << c.name;
    EXPECT_EQ(setting.defaultOption(), c.defaultOption) << c.name;
  }
  // A value in the middle of the list, written with two decimals like the ends, is present too.
  EXPECT_TRUE(catalogue.at(21).options.contains("1.23"));
}

}  // namespace
}  // namespace ravix
