// Opening a saved image through the device library: the images the tracker saves, in both
// formats, are played back unchanged by the library's pseudo device, the way the Processing
// page plays an opened image in place of the camera.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "OwnIpcPrefix.h"
#include "TempDataFolder.h"
#include "sondrel2/Sondrel2.h"

namespace vistrel {
namespace {

// Each test gets a simulated device library of its own, with the camera and one pseudo device,
// whose id is kept in pseudoDevice_.
class PseudoDevicePlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The IPC prefix carries the process id and the test's name, so two processes, or two tests of
    // one run, use different names.
    setenv("MORVANE_IPC_PREFIX",
           platform::testing::runPrefixFollowedBy("t" + std::to_string(getpid()) + "_" + name + "_")
               .c_str(),
           1);
    setenv("SONDREL2_SIM_START_DELAY_MS", "0", 1);
    setenv("SONDREL2_SIM_DEVICES", "1", 1);
    SondrelSim_Reset();
    const int settings = NewSettings();
    // A pseudo device count of 1, imported library-wide, adds the pseudo device beside the
    // simulated camera.
    ASSERT_EQ(SondrelSettings_SetValueInt(settings, "SystemPseudoDeviceCount", 1), 0);
    ASSERT_EQ(SondrelAPI_ImportSettings(settings), 0);
    int ids[16];
    int count = 16;
    // count goes in as the room in ids and comes back as the number of devices found; the pseudo
    // device is taken as the last one listed.
    ASSERT_EQ(SondrelDevice_Enumerate(&count, ids), 0);
    ASSERT_EQ(count, 2) << "the camera and the pseudo device";
    pseudoDevice_ = ids[count - 1];
  }
  void TearDown() override { SondrelSim_Reset(); }

  // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function returning void.
  static int NewSettings() {
    int settings = 0;
    EXPECT_EQ(SondrelSettings_Create(0, &settings), 0);
    return settings;
  }

  test::TempDataFolder folder_;
  int pseudoDevice_ = 0;
};

TEST_F(PseudoDevicePlayback, SavedImagesPlayBackUnchangedInBothFormats) {
  constexpr std::int32_t kWidth = 640;
  constexpr std::int32_t kHeight = 480;
  std::vector<std::uint8_t> pixels(kWidth * kHeight);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Column / 3 plus row / 4, cut to a byte: the last pixel, column 639 and row 479, gives 213 +
    // 119 = 332, stored as 76.
    pixels[i] = static_cast<std::uint8_t>((i % kWidth) / 3 + (i / kWidth) / 4);
  }
  TiffClass tiff;
  const ImageFileCameraState state{{77.6, 77.6}, 0, 0, kWidth, kHeight, 1.0, 8.0, 10.0};
  // The extension picks the format: ".tif" is saved as TIFF and ".mvi" as a raw file.
  for (const char* name : {"opened.tif", "opened.mvi"}) {
    const std::string file = (folder_ / name).string();
    ASSERT_TRUE(SaveImageFile(tiff, file, pixels.data(), kWidth, kHeight, state)) << name;

    const int settings = NewSettings();
    ASSERT_EQ(SondrelSettings_SetValueString(settings, "DevicePseudoFilePath", file.c_str()), 0);
    ASSERT_EQ(SondrelDevice_ImportSettings(pseudoDevice_, settings), 0) << name;
    ASSERT_EQ(SondrelDevice_Start(pseudoDevice_), 0) << name;
    SondrelFrameData frame{};
    ASSERT_EQ(SondrelDevice_GetFrame(pseudoDevice_, 2000, &frame), 0) << name;
    EXPECT_EQ(frame.widthPix, kWidth) << name;
    EXPECT_EQ(frame.heightPix, kHeight) << name;
    ASSERT_NE(frame.pixels, nullptr) << name;
    // All 640 x 480 bytes are compared, so frame.pixels must hold a full frame.
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), frame.pixels)) << name;
    // Stopped before the next format's file is imported into the same pseudo device.
    ASSERT_EQ(SondrelDevice_Stop(pseudoDevice_), 0) << name;
  }
}

}  // namespace
}  // namespace vistrel
