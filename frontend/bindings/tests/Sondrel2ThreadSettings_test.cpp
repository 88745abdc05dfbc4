// Device settings: an empty profile gets every key with its default, stored values are repaired
// and sent as the device expects, the indicators follow their keys, and a zelt2 device reads its
// bandwidth from its own group. Keys are checked with the exact case the views read them with.
#include "Settings.h"

#include "DeviceThreadFixture.h"

namespace ravix {
namespace {

using DeviceSettings = DeviceThreadTest;

// The profile starts empty, so every value read back below was written by the thread at start-up.
TEST_F(DeviceSettings, AnEmptyProfileGetsEveryDeviceKeyWithItsDefault) {
  simulate("MODEL", "Plain Cam");
  makeThread();
  ASSERT_TRUE(thread_->isEyeTrackerStarted());
  Settings profile;
  const struct {
    const char* key;
    const char* value;
  } expected[] = {
      {"EyeTracker/BandwidthMode", "Auto"},
      {"EyeTracker/BandwidthPercentFull", "50"},
      {"EyeTracker/Exposure", "8"},
      {"EyeTracker/FlipX", "false"},
      {"EyeTracker/LensFocalLength", "1.6"},
      {"EyeTracker/GazePointFilterMode", "Method 1"},
      {"EyeTracker/ImageProcessingEyesToUse", "Left Eye and/or Right Eye"},
      {"EyeTracker/InterpolateEnabled", "true"},
      {"EyeTracker/ImageProcessingEyeRadiusLeft", "1.30"},
      {"EyeTracker/ImageProcessingAlgorithm", "Legacy FPGA PCS Hybrid"},
      {"EyeTracker/left_indicator_mode", "4"},
      {"EyeTracker/right_indicator_mode", "5"},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(profile.value(e.key).toString().toStdString(), e.value) << e.key;
  }
  // Only the EyeTracker group is written for this model; a Zelt2 group would show up here.
  EXPECT_EQ(profile.childGroups(), QStringList{"EyeTracker"});
  // The device took them.
  EXPECT_EQ(deviceValue(thread_->deviceId(), "DeviceExposure"), 8);
  // The stored text "Method 1" reaches the device as the number 3, so the filter mode is mapped,
  // not sent as written.
  EXPECT_EQ(deviceValue(thread_->deviceId(), "DeviceGazePointFilterMode"), 3);
  int mode = -1;
  // Indicator 1 is the right one (the indicator test reads the left at 0); its default mode 5 must
  // reach the device.
  sim<SondrelDevice_GetIndicator_t>("SondrelDevice_GetIndicator")(thread_->deviceId(), 1, &mode);
  EXPECT_EQ(mode, 5);
}

// Worked cases: exposure 80 is sent and stored as 50 while 20 stays 20, and the non-number
// "bright" falls back to 8; a radius of 9.5 becomes 3.1, stored with two decimals as "3.10";
// "Auto" gain keeps its text, sets GainMode to Auto and sends 28.
TEST_F(DeviceSettings, StoredValuesAreRepairedAndSentAsTheDeviceExpects) {
  struct Case {
    const char* key;  // below EyeTracker
    const char* stored;
    const char* setting;  // what the thread sends
    double sent;
    const char* fileAfter;
    // Left null when the stored value switches no other key, and then the check below is skipped.
    const char* otherKey = nullptr;  // a key the value switches
    const char* otherValue = nullptr;
  } cases[] = {
      {"GazePointFilterMode", "  smart ", "DeviceGazePointFilterMode", 5, "Smart"},
      {"ImageProcessingAlgorithm", "Latest", "DeviceImageProcessingAlgorithm", 4, "Latest"},
      {"ImageProcessingAlgorithm", "21", "DeviceImageProcessingAlgorithm", 2, "21"},
      {"ImageProcessingAlgorithm", "nonsense", "DeviceImageProcessingAlgorithm", 3,
       "Legacy FPGA PCS Hybrid"},
      {"Exposure", "80", "DeviceExposure", 50, "50"},
      {"Exposure", "20", "DeviceExposure", 20, "20"},
      {"Exposure", "bright", "DeviceExposure", 8, "8"},
      {"GainValue", "40", "DeviceGainValue", 40, "40", "GainMode", "Manual"},
      {"GainValue", "Auto", "DeviceGainValue", 28, "Auto", "GainMode", "Auto"},
      {"BandwidthPercentTracking", "40", "DeviceBandwidthPercentTracking", 40, "40",
       "BandwidthMode", "Manual"},
      {"BandwidthPercentTracking", "auto", "DeviceBandwidthMode", 0, "auto", "BandwidthMode",
       "Auto"},
      {"FlipX", "1", "DeviceFlipX", 1, "true"},
      {"FlipX", "0", "DeviceFlipX", 0, "false"},
      {"InterpolateEnabled", "", "DeviceInterpolateEnabled", 1, "true"},
      {"Binning", "3", "DeviceBinning", 1, "1"},
      {"ImageProcessingEyeRadiusLeft", "9.5", "DeviceImageProcessingEyeRadiusLeft", 3.1, "3.10"},
      {"ImageProcessingEyeRadiusLeft", "0.01", "DeviceImageProcessingEyeRadiusLeft", 0.1, "0.10"},
  };
  simulate("MODEL", "Plain Cam");
  for (const Case& c : cases) {
    const std::string name = std::string(c.key) + "=" + c.stored;
    {
      Settings profile;
      // Clearing drops the keys the previous case's thread wrote back, so only this case's stored
      // value is read at start-up.
      profile.clear();
      profile.setValue(QString("EyeTracker/") + c.key, c.stored);
    }
    makeThread();
    ASSERT_TRUE(thread_->isEyeTrackerStarted()) << name;
    EXPECT_NEAR(sentValue(c.setting), c.sent, 1e-6) << name;
    Settings profile;
    EXPECT_EQ(profile.value(QString("EyeTracker/") + c.key).toString().toStdString(), c.fileAfter)
        << name;
    if (c.otherKey != nullptr) {
      EXPECT_EQ(profile.value(QString("EyeTracker/") + c.otherKey).toString().toStdString(),
                c.otherValue)
          << name;
    }
    // The thread is dropped and the simulator reset so the next case starts with a new device and
    // only its own sent values.
    thread_.reset();
    simReset();
  }
}

TEST_F(DeviceSettings, IndicatorModesOutsideTheirChoicesBecomeTheDefaultOnTheDeviceAndInTheFile) {
  {
    Settings profile;
    // Neither 3 nor 2 is a choice for its side, so both become the defaults 4 and 5, in the file
    // and on the device.
    profile.setValue("EyeTracker/left_indicator_mode", 3);
    profile.setValue("EyeTracker/right_indicator_mode", 2);
  }
  makeThread();
  Settings profile;
  EXPECT_EQ(profile.value("EyeTracker/left_indicator_mode").toInt(), 4);
  EXPECT_EQ(profile.value("EyeTracker/right_indicator_mode").toInt(), 5);
  auto getIndicator = sim<SondrelDevice_GetIndicator_t>("SondrelDevice_GetIndicator");
  int left = -1, right = -1;
  getIndicator(thread_->deviceId(), 0, &left);
  getIndicator(thread_->deviceId(), 1, &right);
  EXPECT_EQ(left, 4);
  EXPECT_EQ(right, 5);
}

TEST_F(DeviceSettings, AZelt2DeviceReadsItsBandwidthFromItsOwnGroup) {
  // A Zelt2 model takes 77 from its own group, and the 11 under EyeTracker is neither sent nor
  // rewritten.
  simulate("MODEL", "Zelt2 Desk");
  {
    Settings profile;
    profile.setValue("Zelt2/BandwidthPercentFull", 77);
    profile.setValue("EyeTracker/BandwidthPercentFull", 11);
  }
  makeThread();
  EXPECT_EQ(sentValue("DeviceBandwidthPercentFull"), 77);
  Settings profile;
  EXPECT_EQ(profile.value("EyeTracker/BandwidthPercentFull").toInt(), 11) << "left alone";
}

TEST_F(DeviceSettings, AReloadIsHeldOffUntilAllowedAndThenTakesTheNewValues) {
  makeThread();
  {
    Settings profile;
    profile.setValue("EyeTracker/Exposure", 30);
    // A refresh rate of 0 is stored to show it is kept as read.
    profile.setValue("EyeTracker/display_refresh_fps", 0);
  }
  // This first reload is ignored, so the device keeps exposure 8 until
  // setSkipSettingsReload(false) lets the next reload send 30.
  thread_->reloadSettings();
  EXPECT_EQ(sentValue("DeviceExposure"), 8) << "held off at first";
  thread_->setSkipSettingsReload(false);
  thread_->reloadSettings();
  EXPECT_EQ(sentValue("DeviceExposure"), 30);
  EXPECT_EQ(deviceValue(thread_->deviceId(), "DeviceExposure"), 30);
  EXPECT_EQ(thread_->displayRefreshFps(), 0)
      << "kept as set; the image interval never divides by it";
}

}  // namespace
}  // namespace ravix
