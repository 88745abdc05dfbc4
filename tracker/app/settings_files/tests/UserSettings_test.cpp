// User settings: the defaults with no files, the clamps and the binning rule, the layering of
// the four files, the split save, the feature flags and the device library's eye radii.
#include "UserSettings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Log.h"
#include "SettingsKeys.h"
#include "TempDataFolder.h"
#include "ValidateOptions.h"

namespace vistrel {
namespace {

using test::ReadFileBytes;
using test::TempDataFolder;
using test::WriteFileBytes;

// Plays the part of the bound device library. radii is what the export returns, with std::nullopt
// meaning the export failed, and savedContainer records where the device was told to save its
// settings.
class FakeDevice : public DeviceSettingsLink {
 public:
  std::optional<EyeRadii> ExportEyeRadii() override { return radii; }
  void SaveSettingsContainer(const std::filesystem::path& file) override { savedContainer = file; }
  std::optional<EyeRadii> radii;
  std::filesystem::path savedContainer;
};

class UserSettingsTest : public ::testing::Test {
 protected:
  // settings_ is built from store_ and Environment(), which reads common_, data_ and videoCap_.
  // Those members are declared before settings_, so they are constructed first; reordering the
  // declarations would hand UserSettings uninitialized paths.
  UserSettingsTest() : settings_(store_, Environment()) {
    std::filesystem::create_directories(common_);
    std::filesystem::create_directories(data_);
    // The log goes to the data folder and gets a first line, so Log.txt exists before any test
    // reads it.
    ProcessLog().SetFolder(data_);
    LogMessage("First Line");
  }

  // A null device means no device library is bound, so eye radii are neither exported nor read
  // from the files.
  UserSettingsEnvironment Environment(DeviceSettingsLink* device = nullptr) {
    return {common_, data_ / "Calibration Data", &videoCap_, device};
  }
  void Write(const std::filesystem::path& file, const std::string& text) {
    WriteFileBytes(file, text);
  }
  // Each load starts from a zeroed block. It reads the user file Settings_Anna.txt together with
  // whatever default and system files exist at that moment.
  LiveOptions Load() {
    LiveOptions block{};
    settings_.LoadUserSettings(data_, "Settings_Anna.txt", block);
    return block;
  }
  std::string Log() const { return ReadFileBytes(data_ / "Log.txt"); }

  TempDataFolder folder_;
  std::filesystem::path common_ = folder_ / "common";
  std::filesystem::path data_ = folder_ / "data";
  VideoCapSettings videoCap_;
  SettingsStore store_;
  UserSettings settings_;
};

// The defaults as the settings reference gives them, written out independently of the key table.
LiveOptions ExpectedDefaults() {
  LiveOptions d{};
  // These are positional initializers, so each value must follow the field order of its nested
  // struct; adding or moving a field there shifts every later value.
  d.clicking = {false, {}, 100, 4, 0, 3, 9, 8, false, true, true, 0, 18, 15};
  d.calibration = {13, 2};
  d.processing = {65, 2, true, true, true, true, true, {}, 50, 3};
  d.camera = {80, 26, 0, 0, 30.0, 1, 2, 0, 0};
  d.toolbar = {17, 14, 0};
  d.CustomParams_CustomWidth = 1360;
  d.CustomParams_CustomHeight = 512;
  d.CustomParams_ExposureMs = 10.0;
  d.CustomParams_Binning = 1;
  d.CustomParams_FullFrameBandwidth = 20;
  d.CustomParams_TrackingFrameBandwidth = 30;
  d.CustomParams_TrackingMoveThresholdPer = 4.0;
  d.CustomParams_DoAdditionalProcessing = false;
  d.CustomParams_UseMedianFilter = false;
  d.CustomParams_Configuration = 0;
  d.CustomParams_NumStdDevSamples = 15;
  d.CustomParams_ImageProcAlgorithm = 3;
  d.CustomParams_ImageSource = 0;
  d.CustomParams_FilterMode = 5;
  d.CustomParams_EyeRadiusLeft = 0.75;
  d.CustomParams_EyeRadiusRight = 0.75;
  d.CustomParams_UserDistance = 55.0;
  d.CustomParams_BandwidthMode = 0;
  return d;
}

// Every field that differs, by key, for readable failures.
std::string Differences(const LiveOptions& a, const LiveOptions& b) {
  // For each key, only that field of a is copied into a copy of b; if the copy then differs from b
  // anywhere, the field differs. Padding comes from b on both sides, so it never counts. The copy
  // is 8 bytes for doubles, 1 for bools and 4 for the 32-bit types, so Dwell_Time 44 against 33
  // adds "Dwell_Time ".
  std::string differences;
  for (const SettingKey& key : SettingKeys()) {
    LiveOptions onlyThis = b;
    const char* from = reinterpret_cast<const char*>(&a) + key.offset;
    std::memcpy(reinterpret_cast<char*>(&onlyThis) + key.offset, from,
                key.type == SettingType::kDouble ? 8
                : key.type == SettingType::kBool ? 1
                                                 : 4);
    if (std::memcmp(&onlyThis, &b, sizeof b) != 0) differences += key.name + " ";
  }
  return differences;
}

TEST_F(UserSettingsTest, WithNoFilesTheBlockHoldsExactlyTheDefaults) {
  LiveOptions block;
  // Every byte starts as 0x5A, so any field the loader fails to set shows up as a difference from
  // the defaults.
  std::memset(&block, 0x5A, sizeof block);  // whatever was there before
  block.clicking.padding1[0] = block.clicking.padding1[1] = block.clicking.padding1[2] = 0;
  settings_.LoadUserSettings(data_, "Settings_Anna.txt", block);
  LiveOptions expected = ExpectedDefaults();
  // Padding and reserved bytes are not settings. They are copied from the loaded block so that the
  // whole-block comparison in Differences sees only real fields.
  std::memcpy(&expected.clicking.padding1, &block.clicking.padding1, 3);
  expected.clicking.padding31 = block.clicking.padding31;
  std::memcpy(&expected.processing.padding13, &block.processing.padding13, 3);
  expected.camera.reserved12 = block.camera.reserved12;
  expected.camera.reserved36 = block.camera.reserved36;
  EXPECT_EQ(Differences(block, expected), "");
  EXPECT_FALSE(settings_.customGeometry().available);
  // The store keeps each value as text, so the default gain 30 is held as "30".
  EXPECT_EQ(store_.Find("Camera_GainValue")->value, "30");
  for (const char* key : kUnusedDisableControlKeys) EXPECT_EQ(store_.Find(key)->value, "0");
  // A load with no files leaves the calibration folder uncreated, unlike the feature-flag load
  // below, where it appears.
  EXPECT_FALSE(std::filesystem::exists(data_ / "Calibration Data"));
}

TEST_F(UserSettingsTest, ValuesOutOfRangeAreClampedOnLoad) {
  struct Case {
    const char* line;
    const char* key;
    double expected;
  };
  // Out-of-range values are pulled to the nearest limit: a dwell of 1 becomes 2 and a zoom of 20
  // becomes 10. Click_Delay is unsigned, so 4294967295 is its largest value and is clamped to 1000
  // rather than wrapping to -1. "nan" becomes 0, and a disable value of 7 becomes 2.
  const Case cases[] = {
      {"[Dwell_Time] 1", "Dwell_Time", 2},
      {"[Click_ZoomFactor] 20", "Click_ZoomFactor", 10},
      {"[Blink_SecondaryTime] 0", "Blink_SecondaryTime", 0},
      {"[Blink_PrimaryTime] 0", "Blink_PrimaryTime", 1},
      {"[Click_Delay] 4294967295", "Click_Delay", 1000},  // unsigned: not a small negative
      {"[Calibration_Style] 5", "Calibration_Style", 2},
      {"[Processing_ProcessPriority] -1", "Processing_ProcessPriority", 0},
      {"[Camera_GainValue] 150.5", "Camera_GainValue", 100},
      {"[CustomParams_ExposureMs] -3", "CustomParams_ExposureMs", 0},
      {"[CustomParams_TrackingMoveThresholdPer] nan", "CustomParams_TrackingMoveThresholdPer", 0},
      {"[CustomParams_ImageSource] 16", "CustomParams_ImageSource", 15},
      {"[CustomParams_UserDistance] 1000", "CustomParams_UserDistance", 1000},
      {"[DisableControls_Main_Exit] 7", "DisableControls_Main_Exit", 2},
      {"[DisableControls_EyeTools_MoveLeftRight] -4", "DisableControls_EyeTools_MoveLeftRight", 0},
  };
  std::string file;
  // All cases share one user file, and each key appears once, so the cases do not interfere.
  for (const Case& c : cases) file += std::string(c.line) + "\n";
  Write(data_ / "Settings_Anna.txt", file);
  const LiveOptions block = Load();
  for (const Case& c : cases) {
    const SettingKey* key = FindSettingKey(c.key);
    ASSERT_NE(key, nullptr) << c.key;
    double value = 0;
    // Each field is read with its own type and widened to double, so one comparison serves all
    // four types; a bool is read as its byte.
    switch (key->type) {
      case SettingType::kInt32:
        value = ReadField<std::int32_t>(block, *key);
        break;
      case SettingType::kUInt32:
        value = ReadField<std::uint32_t>(block, *key);
        break;
      case SettingType::kDouble:
        value = ReadField<double>(block, *key);
        break;
      case SettingType::kBool:
        value = ReadField<std::uint8_t>(block, *key);
        break;
    }
    EXPECT_EQ(value, c.expected) << c.line;
  }
  // A clamp is logged with the key, the value read, the full file path and the value now held.
  EXPECT_NE(Log().find("[Click_ZoomFactor] 20 from " + (data_ / "Settings_Anna.txt").string() +
                       " is out of range, now 10"),
            std::string::npos)
      << Log();
}

TEST(ValidateOptionsTest, BinningIsOneOfTheCameraBinningsAndRoundsTheGeometry) {
  struct Case {
    std::int32_t binning, width, height;
    std::int32_t expectedBinning, expectedWidth, expectedHeight;
  };
  // Binning is pulled to an allowed value, then width and height are rounded to a step that
  // depends on it. Binning 0 counts as 1 and 1300 x 300 becomes 1296 x 296, while binning 2 gives
  // 1296 x 288. A binning of 3 falls to 2, 9 to 4 and -5 to -4. A height of 3 with binning 2 rises
  // to 16, -50 with binning 1 rises to 8, and 5000 falls to 1944.
  const Case cases[] = {
      {-3, 1300, 300, -2, 1296, 288},
      {1, 1360, 5000, 1, 1360, 1944},
      {2, 1360, 3, 2, 1360, 16},
      {0, 1300, 300, 1, 1296, 296},  // 0 counts as 1: never a step of 0
      {-5, 1300, 300, -4, 1280, 288},
      {3, 1300, 300, 2, 1296, 288},
      {9, 1300, 300, 4, 1280, 288},
      {-1, 1303, 303, -1, 1296, 296},
      {1, 100, -50, 1, 96, 8},
      // The sensor's whole height stays whole with every binning; one row less is rounded.
      {4, 1360, 1944, 4, 1344, 1944},
      {-2, 1360, 1944, -2, 1360, 1944},
      {-4, 1360, 2000, -4, 1344, 1944},
      {4, 1360, 1943, 4, 1344, 1920},
  };
  for (const Case& c : cases) {
    LiveOptions block{};
    block.CustomParams_Binning = c.binning;
    block.CustomParams_CustomWidth = c.width;
    block.CustomParams_CustomHeight = c.height;
    ValidateOptions(block);
    EXPECT_EQ(block.CustomParams_Binning, c.expectedBinning) << c.binning;
    EXPECT_EQ(block.CustomParams_CustomWidth, c.expectedWidth) << c.binning;
    EXPECT_EQ(block.CustomParams_CustomHeight, c.expectedHeight) << c.binning;
  }
  EXPECT_EQ(BinningStepPix(0), 8);
}

TEST_F(UserSettingsTest, AGeometryOtherThanTheTwoStandardOnesBecomesTheCustomConfiguration) {
  struct Case {
    const char* system;
    std::int32_t expectedConfiguration;
  };
  // The first case keeps Configuration 1 even though width, height and threshold are all set. A
  // width of 1200, or an exposure of 10.5, moves it to 2, the custom configuration.
  const Case cases[] = {
      {"[CustomParams_CustomWidth] 1304\n[CustomParams_CustomHeight] 304\n"
       "[CustomParams_TrackingMoveThresholdPer] 2.5\n[CustomParams_Configuration] 1",
       1},
      {"[CustomParams_CustomWidth] 1200\n[CustomParams_Configuration] 1", 2},
      {"[CustomParams_ExposureMs] 10.5", 2},
  };
  for (const Case& c : cases) {
    // System_Settings.txt is rewritten for each case, so each load sees only that case's lines.
    Write(data_ / "System_Settings.txt", c.system);
    const LiveOptions block = Load();
    EXPECT_EQ(block.CustomParams_Configuration, c.expectedConfiguration) << c.system;
  }
  // The custom geometry describes the last load: exposure 10.5 from its file and the default width
  // 1360.
  EXPECT_TRUE(settings_.customGeometry().available);
  EXPECT_EQ(settings_.customGeometry().exposureMs, 10.5);
  EXPECT_EQ(settings_.customGeometry().widthPix, 1360);
}

TEST_F(UserSettingsTest, LaterFilesWinInTheOrderDefaultDeviceSystemUser) {
  // The device name selects the device default file, VistrelSettings_Default_<name>.txt in the
  // common folder.
  videoCap_.CurrentDevName = "Dragonfly2 DR2-13S2M";
  Write(common_ / "VistrelSettings_Default.txt",
        "[Dwell_Time] 11\n[Dwell_BoxSize] 11\n[Toolbar_ButtonSizeX] 11\n[Click_ZoomFactor] 5");
  Write(common_ / "VistrelSettings_Default_Dragonfly2 DR2-13S2M.txt",
        "[Dwell_Time] 22\n[Dwell_BoxSize] 22\n[Toolbar_ButtonSizeX] 22");
  Write(data_ / "System_Settings.txt", "[Dwell_Time] 33\n[Dwell_BoxSize] 33");
  Write(data_ / "Settings_Anna.txt", "[Dwell_Time] 44");
  struct Case {
    std::int32_t deviceId;
    std::int32_t expectedButtonSizeX;
  };
  // Device ids 3 and 17 read the device file, so its button size 22 beats the general 11; ids 0
  // and 18 do not read it. Dwell time comes from the user file, box size from the system file, and
  // the zoom factor only from the general default.
  for (const Case c : {Case{3, 22}, Case{17, 22}, Case{0, 11}, Case{18, 11}}) {
    videoCap_.CurrentDevID = c.deviceId;
    const LiveOptions block = Load();
    EXPECT_EQ(block.clicking.Dwell_Time, 44) << c.deviceId;
    EXPECT_EQ(block.clicking.Dwell_BoxSize, 33) << c.deviceId;
    EXPECT_EQ(block.toolbar.Toolbar_ButtonSizeX, c.expectedButtonSizeX) << c.deviceId;
    EXPECT_EQ(block.clicking.Click_ZoomFactor, 5) << c.deviceId;
  }
}

TEST_F(UserSettingsTest, SavingSplitsUserAndSystemKeysAndKeepsWhatTheFilesHeld) {
  // The user file holds a comment line, the "= " form, a trailing comment and an unknown key
  // [Mine]. The save keeps all of these, rewriting only the value, and writes the remaining user
  // keys after them.
  Write(data_ / "Settings_Anna.txt", "// Anna's settings\n[Dwell_Time] = 20 // tenths\n[Mine] 1");
  Write(data_ / "System_Settings.txt", "[Camera_GPIO_1] 1\n[AC301] false");
  LiveOptions block = Load();
  block.clicking.Dwell_Time = 25;
  block.clicking.Click_Delay = 250;
  block.camera.Camera_GainValue = 0.1;
  block.CustomParams_ImageSource = 7;
  block.CustomParams_UseMedianFilter = true;
  block.DisableControls[kMain_Exit] = kControlHidden;
  // Saving takes the base name without the .txt extension.
  ASSERT_TRUE(settings_.SaveSettings(data_, "Settings_Anna", block));

  const std::string user = ReadFileBytes(data_ / "Settings_Anna.txt");
  const std::string system = ReadFileBytes(data_ / "System_Settings.txt");
  EXPECT_EQ(user.substr(0, 57), "// Anna's settings\n[Dwell_Time] = 25 // tenths\n[Mine] 1\n[");
  EXPECT_EQ(system.substr(0, 30), "[Camera_GPIO_1] 1\n[AC301] fals");
  // Doubles are written with enough digits to read back exactly, so 0.1 appears with its full
  // decimal expansion.
  EXPECT_NE(system.find("\n[Camera_GainValue] = 0.1000000000000000055511151"), std::string::npos);
  EXPECT_NE(system.find("\n[DisableControls_Main_Exit] = 2"), std::string::npos);
  EXPECT_NE(user.find("\n[Click_ZoomFactor] = 4"), std::string::npos);
  // System keys such as Click_Delay, gain and the disable controls go only to the system file.
  // User keys go only to the user file, and the image source and eye radii go to neither.
  for (const char* systemKey : {"Click_Delay", "Camera_GainValue", "DisableControls_", "AC301"}) {
    EXPECT_EQ(user.find(systemKey), std::string::npos) << systemKey;
  }
  for (const char* userKey : {"Dwell_Time", "Click_ZoomFactor", "CustomParams_FilterMode"}) {
    EXPECT_EQ(system.find(userKey), std::string::npos) << userKey;
  }
  for (const char* unsaved : {"CustomParams_ImageSource", "CustomParams_EyeRadius"}) {
    EXPECT_EQ((user + system).find(unsaved), std::string::npos) << unsaved;
  }

  // The reload equals the saved block even though the image source comes back as 0, because
  // OptionsEqual ignores that field; the median filter setting does survive the round trip.
  const LiveOptions reloaded = Load();
  EXPECT_TRUE(OptionsEqual(reloaded, block)) << Differences(reloaded, block);
  EXPECT_TRUE(reloaded.CustomParams_UseMedianFilter);
  EXPECT_EQ(reloaded.CustomParams_ImageSource, 0);
}

TEST_F(UserSettingsTest, ASystemKeyInTheUsersFileReadsBackTheSavedValue) {
  // A system key already in the user's file is updated there in place, keeping its trailing
  // comment, and is also written to the system file; both give 400 on reload.
  Write(data_ / "Settings_Anna.txt", "[Click_Delay] 300 // mine");
  LiveOptions block = Load();
  EXPECT_EQ(block.clicking.Click_Delay, 300);
  block.clicking.Click_Delay = 400;
  ASSERT_TRUE(settings_.SaveSettings(data_, "Settings_Anna", block));
  EXPECT_EQ(Load().clicking.Click_Delay, 400);
  EXPECT_EQ(ReadFileBytes(data_ / "Settings_Anna.txt").substr(0, 26),
            "[Click_Delay] 400 // mine\n");
  EXPECT_NE(ReadFileBytes(data_ / "System_Settings.txt").find("[Click_Delay] = 400"),
            std::string::npos);
}

TEST_F(UserSettingsTest, AFailedUserSaveLeavesTheSystemFileAlone) {
  Write(data_ / "System_Settings.txt", "[Click_Delay] 300");
  LiveOptions block = Load();
  block.clicking.Click_Delay = 400;
  // A directory at the temporary file's name makes the user save fail. The save returns false,
  // System_Settings.txt keeps its old text and no user file appears.
  std::filesystem::create_directory(data_ / "Settings_Anna.txt.temp");
  EXPECT_FALSE(settings_.SaveSettings(data_, "Settings_Anna", block));
  EXPECT_EQ(ReadFileBytes(data_ / "System_Settings.txt"), "[Click_Delay] 300");
  EXPECT_FALSE(std::filesystem::exists(data_ / "Settings_Anna.txt"));
}

TEST_F(UserSettingsTest, FeatureFlagsChangeOnlyWithTrueOrFalse) {
  // AC105 false clears a flag and AC304 true sets one. "maybe" leaves AC301 true, and AC109, which
  // is absent, stays false. The intensity keeps only its low byte: 300 & 0xFF is 44.
  Write(data_ / "System_Settings.txt",
        "[AC105] false\n[AC110] FALSE\n[AC304] true\n[AC301] maybe\n[AC103] false\n"
        "[AC103_Intensity] 300");
  Load();
  const FeatureFlags& flags = settings_.featureFlags();
  EXPECT_FALSE(flags.AC105);
  EXPECT_FALSE(flags.AC110);
  EXPECT_TRUE(flags.AC304);
  EXPECT_TRUE(flags.AC301);
  EXPECT_FALSE(flags.AC109);
  EXPECT_EQ(flags.calibrationGreyLevel, 300 & 0xFF);
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "Calibration Data"));

  // Fresh UserSettings objects on the same store show how the intensity is read: "grey" gives 0,
  // and an empty value gives 180.
  UserSettings other(store_, Environment());
  Write(data_ / "System_Settings.txt", "[AC103] true\n[AC103_Intensity] grey");
  LiveOptions block{};
  other.LoadUserSettings(data_, "Settings_Anna.txt", block);
  EXPECT_EQ(other.featureFlags().calibrationGreyLevel, 0);  // "grey" reads as 0
  Write(data_ / "System_Settings.txt", "[AC103] true\n[AC103_Intensity]");
  UserSettings third(store_, Environment());
  third.LoadUserSettings(data_, "Settings_Anna.txt", block);
  EXPECT_EQ(third.featureFlags().calibrationGreyLevel, 180);
}

TEST_F(UserSettingsTest, EyeRadiiComeFromTheDeviceWhileItsLibraryIsBound) {
  // With a device bound, its exported radii win where present. The left radius 1.5 comes from the
  // device; the right, which the device does not give, comes from the user file's 2.5.
  Write(data_ / "Settings_Anna.txt", "[CustomParams_EyeRadiusRight] 2.5");
  FakeDevice device;
  device.radii = EyeRadii{1.5, std::nullopt};
  settings_.SetEnvironment(Environment(&device));
  LiveOptions block = Load();
  EXPECT_EQ(block.CustomParams_EyeRadiusLeft, 1.5);
  EXPECT_EQ(block.CustomParams_EyeRadiusRight, 2.5);

  block.CustomParams_EyeRadiusLeft = 3.0;
  // The save also asks the device to save its container, named SondrelSettings_<user>.txt in the
  // data folder, and writes the left radius 3 to the user file.
  ASSERT_TRUE(settings_.SaveSettings(data_, "Settings_Anna", block));
  EXPECT_EQ(device.savedContainer, data_ / "SondrelSettings_Anna.txt");
  EXPECT_NE(ReadFileBytes(data_ / "Settings_Anna.txt").find("[CustomParams_EyeRadiusLeft] = 3"),
            std::string::npos);

  device.radii.reset();  // the export fails: the built-in 0.75 unless a file says otherwise
  Write(data_ / "Settings_Anna.txt", "");
  block = Load();
  EXPECT_EQ(block.CustomParams_EyeRadiusLeft, 0.75);

  settings_.SetEnvironment(Environment());  // library not bound: the files' radii are not read
  Write(data_ / "Settings_Anna.txt", "[CustomParams_EyeRadiusLeft] 4");
  block = Load();
  EXPECT_EQ(block.CustomParams_EyeRadiusLeft, 0.75);
}

TEST_F(UserSettingsTest, GarbledValuesAreLoggedWithTheirFile) {
  Write(data_ / "Settings_Anna.txt",
        "[Dwell_Time] abc\n[Blink_VisualFeedback] yes\n[Camera_GainValue] 1,5\n\x01\x02[\xFF");
  LiveOptions block{};
  block.clicking.Blink_VisualFeedback = true;
  settings_.LoadUserSettings(data_, "Settings_Anna.txt", block);
  EXPECT_EQ(block.clicking.Dwell_Time, 2);           // reads as 0, clamped
  EXPECT_TRUE(block.clicking.Blink_VisualFeedback);  // kept what the block held
  const std::string file = (data_ / "Settings_Anna.txt").string();
  const std::string log = Log();
  // A garbled value is logged with the key, the raw text in quotes and the file path.
  EXPECT_NE(log.find("**** Settings: [Dwell_Time] \"abc\" in " + file), std::string::npos) << log;
  EXPECT_NE(log.find("**** Settings: [Blink_VisualFeedback] \"yes\" in " + file), std::string::npos)
      << log;
  EXPECT_NE(log.find("[Camera_GainValue] \"1,5\""), std::string::npos) << log;
}

TEST(OptionsEqualTest, EveryFieldCountsButTheFourThatDoNotDescribeTheUser) {
  const LiveOptions base = ExpectedDefaults();
  EXPECT_TRUE(OptionsEqual(base, base));
  // Flipping the lowest bit of each field's first byte changes that field alone. OptionsEqual must
  // then report a difference for every key except the four ignored ones.
  for (const SettingKey& key : SettingKeys()) {
    LiveOptions changed = base;
    char* field = reinterpret_cast<char*>(&changed) + key.offset;
    field[0] = static_cast<char>(field[0] ^ 1);
    const bool ignored = key.name == "CustomParams_DoAdditionalProcessing" ||
                         key.name == "CustomParams_UseMedianFilter" ||
                         key.name == "CustomParams_ImageSource" ||
                         key.name == "CustomParams_UserDistance";
    EXPECT_EQ(OptionsEqual(base, changed), ignored) << key.name;
  }
}

}  // namespace
}  // namespace vistrel
