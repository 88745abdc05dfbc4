// The FlyCapture stand-in as the camera layer and the exchange library use it: enumeration
// under each EYESIM_CAMERAS set-up, camera information, registers and memory channels,
// properties, the custom image window, embedded window positions, and errors for every
// out-of-range call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "OwnIpcPrefix.h"
#include "PGRFlyCapture.h"
#include "QuietScenario.h"

namespace {

class FlyCaptureTest : public ::testing::Test {
 protected:
  // Each test gets its own directory and IPC prefix, named from the process id and the test name,
  // so parallel runs do not share files. The scenario is written before EYESIM_SCENARIO points at
  // it. The default camera is one Dragonfly2 DR2-13S2M at 100 frames per second.
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = std::filesystem::temp_directory_path() /
           ("flycapture_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "quiet.txt") << kQuietScenario;
    setenv("EYESIM_SCENARIO", (dir_ / "quiet.txt").c_str(), 1);
    prefix_.emplace("t" + std::to_string(getpid()) + "_" + name + "_");
    setenv("EYESIM_CAMERAS", "Dragonfly2 DR2-13S2M;fps=100", 1);
  }
  void TearDown() override {
    // Destroys every context made through newContext() or connected() before the environment goes.
    // With no context left holding the camera, the next test's first context gets factory
    // settings.
    for (FlyCaptureContext c : contexts_) flycaptureDestroyContext(c);
    unsetenv("EYESIM_SCENARIO");
    unsetenv("EYESIM_CAMERAS");
    prefix_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Uses EXPECT rather than ASSERT because ASSERT cannot appear in a function that returns a
  // value. The handle is recorded for TearDown even if creation failed.
  FlyCaptureContext newContext() {
    FlyCaptureContext c = nullptr;
    EXPECT_EQ(flycaptureCreateContext(&c), FLYCAPTURE_OK);
    contexts_.push_back(c);
    return c;
  }
  FlyCaptureContext connected(unsigned int bus = 0) {
    FlyCaptureContext c = newContext();
    EXPECT_EQ(flycaptureInitialize(c, bus), FLYCAPTURE_OK);
    return c;
  }
  // Copies cols bytes of each row and skips the rest of rowInc, so images with padded rows compare
  // as tightly packed.
  static std::vector<std::uint8_t> copyOf(const FlyCaptureImage& image) {
    std::vector<std::uint8_t> out;
    for (int r = 0; r < image.rows; ++r) {
      out.insert(out.end(), image.pData + r * image.rowInc,
                 image.pData + r * image.rowInc + image.cols);
    }
    return out;
  }
  // Reads a 16-bit embedded field that the tests expect most significant byte first.
  static unsigned int bigEndian16(const std::uint8_t* p) { return p[0] << 8 | p[1]; }

  std::filesystem::path dir_;
  // The run's prefix extended by the test's own; what the test left under it goes with it.
  std::optional<platform::testing::OwnIpcPrefix> prefix_;
  std::vector<FlyCaptureContext> contexts_;
};

TEST_F(FlyCaptureTest, EnumerationFollowsTheEnvironment) {
  struct Case {
    const char* cameras;  // nullptr: unset.
    std::vector<std::string> models;
  };
  // Unset and empty both give the default camera, and "none" gives no camera. SMX-11MX is not a
  // FlyCapture camera, so it is dropped, also from a mixed list, where the remaining cameras keep
  // their order. A camera set to fail at opening is still listed.
  const Case cases[] = {
      {nullptr, {"Dragonfly2 DR2-13S2M"}},
      {"", {"Dragonfly2 DR2-13S2M"}},
      {"none", {}},
      {"SMX-11MX", {}},
      {"Dragonfly2 VGA,SMX-11MX,Flea2 FL2-20S4M", {"Dragonfly2 VGA", "Flea2 FL2-20S4M"}},
      {"Grasshopper GRAS-50S5M;fail=open", {"Grasshopper GRAS-50S5M"}},
  };
  for (const Case& c : cases) {
    if (c.cameras == nullptr)
      unsetenv("EYESIM_CAMERAS");
    else
      setenv("EYESIM_CAMERAS", c.cameras, 1);
    const std::string label = c.cameras ? c.cameras : "(unset)";
    unsigned int count = 99;
    ASSERT_EQ(flycaptureBusCameraCount(&count), FLYCAPTURE_OK) << label;
    EXPECT_EQ(count, c.models.size()) << label;
    FlyCaptureInfoEx infos[10];
    unsigned int size = 10;
    ASSERT_EQ(flycaptureBusEnumerateCamerasEx(infos, &size), FLYCAPTURE_OK) << label;
    ASSERT_EQ(size, c.models.size()) << label;
    for (unsigned int i = 0; i < size; ++i) {
      EXPECT_EQ(infos[i].modelName, c.models[i]) << label;
      // Serial numbers not given are expected to count up from 13100001 by bus index.
      EXPECT_EQ(infos[i].serialNumber, 13100001u + i) << label;
      EXPECT_EQ(infos[i].busIndex, i) << label;
    }
  }
  // The test expects a camera list with this option to be refused as a whole, which is reported as
  // FLYCAPTURE_FAILED.
  setenv("EYESIM_CAMERAS", "Dragonfly2 VGA;size=1", 1);
  unsigned int count = 0;
  EXPECT_EQ(flycaptureBusCameraCount(&count), FLYCAPTURE_FAILED);
}

TEST_F(FlyCaptureTest, EnumerationIntoTooSmallARoomFillsItAndSaysHowMany) {
  setenv("EYESIM_CAMERAS", "Dragonfly2 VGA,Chameleon CMLN-13S2M;serial=777", 1);
  FlyCaptureInfoEx one[1];
  unsigned int size = 1;
  EXPECT_EQ(flycaptureBusEnumerateCamerasEx(one, &size), FLYCAPTURE_BUFFER_SIZE_TOO_SMALL);
  EXPECT_EQ(size, 2u);
  EXPECT_STREQ(one[0].modelName, "Dragonfly2 VGA");
  // A null array is allowed only with a room of 0, and size is 2 here after the call above.
  EXPECT_EQ(flycaptureBusEnumerateCamerasEx(nullptr, &size), FLYCAPTURE_INVALID_ARGUMENT);
  EXPECT_EQ(flycaptureBusEnumerateCamerasEx(one, nullptr), FLYCAPTURE_INVALID_ARGUMENT);
  EXPECT_EQ(flycaptureBusCameraCount(nullptr), FLYCAPTURE_INVALID_ARGUMENT);
}

TEST_F(FlyCaptureTest, ConnectedCameraDescribesItself) {
  setenv("EYESIM_CAMERAS", "Dragonfly2 VGA,Dragonfly2 DR2-13S2M;serial=4242", 1);
  // Bus 1 is the second listed camera, the one given serial 4242.
  FlyCaptureContext c = connected(1);
  FlyCaptureInfoEx info;
  ASSERT_EQ(flycaptureGetCameraInfo(c, &info), FLYCAPTURE_OK);
  EXPECT_EQ(info.serialNumber, 4242u);
  EXPECT_STREQ(info.modelName, "Dragonfly2 DR2-13S2M");
  EXPECT_STREQ(info.sensorInfo, "Mono CCD 1280x960");
  unsigned long firmware = 0;
  ASSERT_EQ(flycaptureGetCameraRegister(c, 0x1F60, &firmware), FLYCAPTURE_OK);
  // Only checks that the top byte is non-zero, not a particular version.
  EXPECT_NE(firmware >> 24, 0u);
  unsigned int current = 9, channels = 0;
  ASSERT_EQ(flycaptureGetMemoryChannel(c, &current, &channels), FLYCAPTURE_OK);
  // Two channels: channel 0 for the factory settings and channel 1 for the saved ones.
  EXPECT_EQ(channels, 2u);
  bool available = false;
  unsigned int w, h, pu, pv, ou, ov, formats;
  ASSERT_EQ(flycaptureQueryCustomImageEx(c, 0, &available, &w, &h, &pu, &pv, &ou, &ov, &formats),
            FLYCAPTURE_OK);
  EXPECT_TRUE(available);
  EXPECT_EQ(w, 1280u);
  EXPECT_EQ(h, 960u);
  // The vertical pixel and offset units are expected to be 8, as kPixelUnit and kOffsetUnit are.
  EXPECT_EQ(pv, 8u);
  EXPECT_EQ(ov, 8u);
  EXPECT_TRUE(formats & FLYCAPTURE_MONO8);
  // Another mode is reported as unavailable rather than as an error.
  ASSERT_EQ(flycaptureQueryCustomImageEx(c, 3, &available, &w, &h, &pu, &pv, &ou, &ov, &formats),
            FLYCAPTURE_OK);
  EXPECT_FALSE(available);
}

TEST_F(FlyCaptureTest, ConnectingFailsForAMissingOrFailingCameraOrAFaultyScenario) {
  setenv("EYESIM_CAMERAS", "Dragonfly2 VGA,Flea2 FL2-20S4M;fail=open", 1);
  // With two cameras listed, bus 2 is outside the list; bus 1 is listed but set to fail at
  // opening.
  EXPECT_EQ(flycaptureInitialize(newContext(), 2), FLYCAPTURE_INVALID_ARGUMENT);
  EXPECT_EQ(flycaptureInitialize(newContext(), 1), FLYCAPTURE_FAILED);
  FlyCaptureContext twice = connected(0);
  // A second initialize on the same context is refused, even for the same bus.
  EXPECT_EQ(flycaptureInitialize(twice, 0), FLYCAPTURE_ALREADY_INITIALIZED);

  // The test expects this scenario to be refused at its second line, with a stderr message that
  // names the file and that line.
  std::ofstream(dir_ / "faulty.txt") << "fixate 1 2 100\nblink 5\n";
  setenv("EYESIM_SCENARIO", (dir_ / "faulty.txt").c_str(), 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(flycaptureInitialize(newContext(), 0), FLYCAPTURE_FAILED);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("faulty.txt:2:"), std::string::npos) << message;
}

TEST_F(FlyCaptureTest, RegistersWrittenAreReadBack) {
  struct Case {
    unsigned long address;
    unsigned long written;
    unsigned long readBack;
  };
  // Each address is written and read back on the same context; only 0x12F8 reads back differently
  // from what was written.
  const Case cases[] = {
      {0x1110, 0x80010000, 0x80010000},  // GPIO lines, as the tracker sets them up...
      {0x1120, 0x80010001, 0x80010001},  // ...and drives its output lines.
      {0x1130, 0x80010000, 0x80010000},
      {0x1140, 0x80010001, 0x80010001},
      {0x1104, 0x40000010, 0x40000010},
      {0x1114, 0xC000, 0xC000},
      {0x1048, 0x100, 0x100},
      {0x12F8, 0x80000201, 0x80000201},  // Embedded time stamp and window position.
      {0x12F8, 0x00000041, 0x80000041},  // The presence bit is the camera's.
      {0x0A08, 0, 0},                    // Window position of the (stopped) full image.
  };
  FlyCaptureContext c = connected();
  for (const Case& k : cases) {
    ASSERT_EQ(flycaptureSetCameraRegister(c, k.address, k.written), FLYCAPTURE_OK)
        << std::hex << k.address;
    unsigned long v = 0;
    ASSERT_EQ(flycaptureGetCameraRegister(c, k.address, &v), FLYCAPTURE_OK);
    EXPECT_EQ(v, k.readBack) << std::hex << k.address;
  }
  // Another context on the same camera sees the same registers.
  FlyCaptureContext other = connected();
  // The second context connects while the first still holds the camera, so forCamera returns the
  // same CameraHardware and its registers.
  unsigned long v = 0;
  ASSERT_EQ(flycaptureGetCameraRegister(other, 0x1120, &v), FLYCAPTURE_OK);
  EXPECT_EQ(v, 0x80010001u);
}

TEST_F(FlyCaptureTest, CameraWithoutEmbeddedWindowPositionKeepsOnlyTheTimeStamp) {
  setenv("EYESIM_CAMERAS", "Dragonfly2 DR2-13S2M;roi=0;serial=5", 1);
  FlyCaptureContext c = connected();
  // Without window-position support, only the time stamp survives: 0x201 & 0x41 = 0x1, which is
  // stored with the presence bit as 0x80000001.
  ASSERT_EQ(flycaptureSetCameraRegister(c, 0x12F8, 0x80000201), FLYCAPTURE_OK);
  unsigned long v = 0;
  ASSERT_EQ(flycaptureGetCameraRegister(c, 0x12F8, &v), FLYCAPTURE_OK);
  EXPECT_EQ(v, 0x80000001u);
}

TEST_F(FlyCaptureTest, OutOfRangeRegisterCallsFail) {
  FlyCaptureContext c = connected();
  unsigned long v = 0;
  // The test expects 0x1111 and 0x2000, the end of the register space, to be refused, as well as a
  // value wider than 32 bits.
  EXPECT_EQ(flycaptureGetCameraRegister(c, 0x1111, &v), FLYCAPTURE_INVALID_ARGUMENT);
  EXPECT_EQ(flycaptureGetCameraRegister(c, 0x2000, &v), FLYCAPTURE_INVALID_ARGUMENT);
  EXPECT_EQ(flycaptureGetCameraRegister(c, 0x1110, nullptr), FLYCAPTURE_INVALID_ARGUMENT);
  EXPECT_EQ(flycaptureSetCameraRegister(c, 0x1110, 0x1FFFFFFFFul), FLYCAPTURE_INVALID_ARGUMENT);
  // 0x1F60 is the firmware register, which CameraHardware refuses to write.
  EXPECT_EQ(flycaptureSetCameraRegister(c, 0x1F60, 0), FLYCAPTURE_FAILED);  // Read only.
  // Window positions that the test expects the stopped camera to refuse with the custom-size
  // error.
  EXPECT_EQ(flycaptureSetCameraRegister(c, 0x0A08, 4u << 16), FLYCAPTURE_INVALID_CUSTOM_SIZE);
  EXPECT_EQ(flycaptureSetCameraRegister(c, 0x0A08, 960), FLYCAPTURE_INVALID_CUSTOM_SIZE);
  // Register calls need an initialized context.
  EXPECT_EQ(flycaptureGetCameraRegister(newContext(), 0x1110, &v), FLYCAPTURE_NOT_INITIALIZED);
}

TEST_F(FlyCaptureTest, MemoryChannelsSaveAndRestoreTheSettings) {
  FlyCaptureContext c = connected();
  // Saves 0x80010000 and 3 dB in channel 1, then overwrites the register. Restoring channel 1
  // brings both back. Restoring channel 0 gives factory settings, where the never-written register
  // reads 0.
  ASSERT_EQ(flycaptureSetCameraRegister(c, 0x1110, 0x80010000), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureSetCameraAbsProperty(c, FLYCAPTURE_GAIN, 3.0f), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureSaveToMemoryChannel(c, 1), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureSetCameraRegister(c, 0x1110, 0x80030000), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureRestoreFromMemoryChannel(c, 1), FLYCAPTURE_OK);
  unsigned long v = 0;
  flycaptureGetCameraRegister(c, 0x1110, &v);
  EXPECT_EQ(v, 0x80010000u);
  float gain = 0;
  flycaptureGetCameraAbsProperty(c, FLYCAPTURE_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 3.0f);
  ASSERT_EQ(flycaptureRestoreFromMemoryChannel(c, 0), FLYCAPTURE_OK);  // Factory settings.
  flycaptureGetCameraRegister(c, 0x1110, &v);
  EXPECT_EQ(v, 0u);
  // Channel 0 cannot be saved to, and channel 2 does not exist.
  EXPECT_EQ(flycaptureSaveToMemoryChannel(c, 0), FLYCAPTURE_INVALID_ARGUMENT);
  EXPECT_EQ(flycaptureRestoreFromMemoryChannel(c, 2), FLYCAPTURE_INVALID_ARGUMENT);
}

TEST_F(FlyCaptureTest, PropertiesKeepTheirStateAndRefuseValuesOutOfRange) {
  FlyCaptureContext c = connected();
  bool onePush = true, onOff = false, autoMode = false;
  int a = -1, b = -1;
  // Reads the shutter's state, writes it back with auto mode off, and checks that the change is
  // kept.
  ASSERT_EQ(
      flycaptureGetCameraPropertyEx(c, FLYCAPTURE_SHUTTER, &onePush, &onOff, &autoMode, &a, &b),
      FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureSetCameraPropertyEx(c, FLYCAPTURE_SHUTTER, false, true, false, a, b),
            FLYCAPTURE_OK);
  ASSERT_EQ(
      flycaptureGetCameraPropertyEx(c, FLYCAPTURE_SHUTTER, &onePush, &onOff, &autoMode, &a, &b),
      FLYCAPTURE_OK);
  EXPECT_TRUE(onOff);
  EXPECT_FALSE(autoMode);

  struct Case {
    FlyCaptureProperty property;
    float value;
    FlyCaptureError expected;
  };
  // Both range ends are inclusive, so 0 ms and 24 dB are accepted. Automatic exposure and an
  // unknown property have no absolute value.
  const Case cases[] = {
      {FLYCAPTURE_SHUTTER, 6.0f, FLYCAPTURE_OK},
      {FLYCAPTURE_SHUTTER, 0.0f, FLYCAPTURE_OK},
      {FLYCAPTURE_SHUTTER, -1.0f, FLYCAPTURE_INVALID_ARGUMENT},
      {FLYCAPTURE_SHUTTER, 500.0f, FLYCAPTURE_INVALID_ARGUMENT},
      {FLYCAPTURE_GAIN, 24.0f, FLYCAPTURE_OK},
      {FLYCAPTURE_GAIN, 24.5f, FLYCAPTURE_INVALID_ARGUMENT},
      {FLYCAPTURE_AUTO_EXPOSURE, 1.0f, FLYCAPTURE_INVALID_ARGUMENT},
      {static_cast<FlyCaptureProperty>(77), 1.0f, FLYCAPTURE_INVALID_ARGUMENT},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(flycaptureSetCameraAbsProperty(c, k.property, k.value), k.expected)
        << k.property << " " << k.value;
  }
  // valueA must lie in 0..4095.
  EXPECT_EQ(flycaptureSetCameraPropertyEx(c, FLYCAPTURE_GAIN, false, true, false, -5, 0),
            FLYCAPTURE_INVALID_ARGUMENT);
  EXPECT_EQ(flycaptureGetCameraPropertyEx(c, FLYCAPTURE_GAIN, nullptr, &onOff, &autoMode, &a, &b),
            FLYCAPTURE_INVALID_ARGUMENT);
}

TEST_F(FlyCaptureTest, WindowedGrabReturnsThatPartOfTheFullFrame) {
  FlyCaptureContext c = connected();
  // Grabs the full 1280x960 sensor first to get a reference frame.
  ASSERT_EQ(flycaptureSetGrabTimeoutEx(c, 2000), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureStartCustomImage(c, 0, 0, 0, 1280, 960, 100.0f, FLYCAPTURE_MONO8),
            FLYCAPTURE_OK);
  FlyCaptureImage image{};
  ASSERT_EQ(flycaptureGrabImage2(c, &image), FLYCAPTURE_OK);
  ASSERT_EQ(image.rows, 960);
  ASSERT_EQ(image.cols, 1280);
  const std::vector<std::uint8_t> full = copyOf(image);

  ASSERT_EQ(flycaptureStop(c), FLYCAPTURE_OK);
  // A 216-row band from row 360 at half bandwidth. Each band row r is expected to equal row 360 +
  // r of the full frame, which relies on the quiet scenario rendering the same eyes in both
  // frames.
  ASSERT_EQ(flycaptureStartCustomImage(c, 0, 0, 360, 1280, 216, 50.0f, FLYCAPTURE_MONO8),
            FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureGrabImage2(c, &image), FLYCAPTURE_OK);
  EXPECT_EQ(image.rows, 216);
  EXPECT_EQ(image.window.top, 360);
  EXPECT_EQ(image.window.height, 216);
  EXPECT_EQ(image.window.left, 0);
  const std::vector<std::uint8_t> band = copyOf(image);
  for (int r = 0; r < 216; ++r) {
    ASSERT_EQ(0, std::memcmp(&band[r * 1280], &full[(360 + r) * 1280], 1280)) << "row " << r;
  }
  // The band holds the eyes: the pupils are there.
  EXPECT_LT(*std::min_element(band.begin(), band.end()), 30);
}

TEST_F(FlyCaptureTest, EmbeddedWindowPositionFollowsAMoveOneFrameLate) {
  FlyCaptureContext c = connected();
  // Enables the embedded time stamp and window position (0x201) before starting.
  ASSERT_EQ(flycaptureSetCameraRegister(c, 0x12F8, 0x80000201), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureStartCustomImage(c, 0, 0, 360, 1280, 216, 100.0f, FLYCAPTURE_MONO8),
            FLYCAPTURE_OK);
  FlyCaptureImage image{};
  ASSERT_EQ(flycaptureGrabImage2(c, &image), FLYCAPTURE_OK);
  // The test expects image bytes 4 to 7 to hold the window's left and top.
  EXPECT_EQ(bigEndian16(image.pData + 4), 0u);    // Left.
  EXPECT_EQ(bigEndian16(image.pData + 6), 360u);  // Top.
  const unsigned int firstSequence = image.window.sequence;
  // Moves the window to top 400 while grabbing. The next frame still shows 360 and the one after
  // it 400, both in the embedded bytes and in image.window.
  ASSERT_EQ(flycaptureSetCameraRegister(c, 0x0A08, 400), FLYCAPTURE_OK);
  const unsigned int expectedTops[] = {360, 400, 400};
  for (unsigned int top : expectedTops) {
    ASSERT_EQ(flycaptureGrabImage2(c, &image), FLYCAPTURE_OK);
    EXPECT_EQ(bigEndian16(image.pData + 6), top);
    EXPECT_EQ(static_cast<unsigned int>(image.window.top), top);
  }
  // The sequence number is expected to have grown over the four grabs.
  EXPECT_GT(image.window.sequence, firstSequence);
}

TEST_F(FlyCaptureTest, RepeatingCameraDeliversTheSameFrameRecordTwice) {
  // With repeat=2 the test expects the first two grabs to carry identical window records and the
  // third a different one.
  setenv("EYESIM_CAMERAS", "Dragonfly2 DR2-13S2M;fps=100;repeat=2", 1);
  FlyCaptureContext c = connected();
  ASSERT_EQ(flycaptureStartCustomImage(c, 0, 0, 0, 1280, 960, 100.0f, FLYCAPTURE_MONO8),
            FLYCAPTURE_OK);
  FlyCaptureImage a{}, b{}, d{};
  ASSERT_EQ(flycaptureGrabImage2(c, &a), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureGrabImage2(c, &b), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureGrabImage2(c, &d), FLYCAPTURE_OK);
  EXPECT_EQ(std::memcmp(&a.window, &b.window, sizeof a.window), 0);
  EXPECT_NE(std::memcmp(&b.window, &d.window, sizeof d.window), 0);
}

TEST_F(FlyCaptureTest, CustomImageAndGrabErrors) {
  FlyCaptureContext c = connected();
  FlyCaptureImage image{};
  // Grabbing before start is refused.
  EXPECT_EQ(flycaptureGrabImage2(c, &image), FLYCAPTURE_NOT_STARTED);
  struct Case {
    unsigned int mode, left, top, width, height;
    float bandwidth;
    FlyCaptureError expected;
  };
  // Checks height and left against the 1280x960 sensor, top and width against the 8-pixel units,
  // height 0, bandwidth outside 1..100, and a top so large that adding the height would pass 2^32.
  const Case cases[] = {
      {1, 0, 0, 1280, 960, 100, FLYCAPTURE_INVALID_MODE},
      {0, 0, 0, 1280, 968, 100, FLYCAPTURE_INVALID_CUSTOM_SIZE},  // Taller than the sensor.
      {0, 8, 0, 1280, 960, 100, FLYCAPTURE_INVALID_CUSTOM_SIZE},  // Past the right edge.
      {0, 0, 4, 1280, 200, 100, FLYCAPTURE_INVALID_CUSTOM_SIZE},  // Off the offset unit.
      {0, 0, 0, 1280, 0, 100, FLYCAPTURE_INVALID_CUSTOM_SIZE},
      {0, 0, 0, 1276, 200, 100, FLYCAPTURE_INVALID_CUSTOM_SIZE},  // Off the pixel unit.
      {0, 0, 0, 1280, 200, 0, FLYCAPTURE_INVALID_ARGUMENT},
      {0, 0, 0, 1280, 200, 101, FLYCAPTURE_INVALID_ARGUMENT},
      {0, 0, 0xFFFFFFF8u, 1280, 200, 50, FLYCAPTURE_INVALID_CUSTOM_SIZE},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(flycaptureStartCustomImage(c, k.mode, k.left, k.top, k.width, k.height, k.bandwidth,
                                         FLYCAPTURE_MONO8),
              k.expected)
        << k.left << "," << k.top << " " << k.width << "x" << k.height << " bw " << k.bandwidth;
  }
  // An unknown pixel format is reported as an invalid mode.
  EXPECT_EQ(
      flycaptureStartCustomImage(c, 0, 0, 0, 1280, 960, 100, static_cast<FlyCapturePixelFormat>(8)),
      FLYCAPTURE_INVALID_MODE);
  ASSERT_EQ(flycaptureStartCustomImage(c, 0, 0, 0, 1280, 960, 100, FLYCAPTURE_MONO8),
            FLYCAPTURE_OK);
  // Starting again without a stop is refused.
  EXPECT_EQ(flycaptureStartCustomImage(c, 0, 0, 0, 1280, 960, 100, FLYCAPTURE_MONO8),
            FLYCAPTURE_ALREADY_STARTED);
  EXPECT_EQ(flycaptureGrabImage2(c, nullptr), FLYCAPTURE_INVALID_ARGUMENT);
  EXPECT_EQ(flycaptureGrabImage2(newContext(), &image), FLYCAPTURE_NOT_INITIALIZED);

  // Destroyed and made-up handles.
  FlyCaptureContext gone = nullptr;
  ASSERT_EQ(flycaptureCreateContext(&gone), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureDestroyContext(gone), FLYCAPTURE_OK);
  // Handles are not reused, so a destroyed one stays invalid for destroy and for every other call.
  // nullptr and a pointer to a local are refused as well.
  EXPECT_EQ(flycaptureDestroyContext(gone), FLYCAPTURE_INVALID_CONTEXT);
  EXPECT_EQ(flycaptureGrabImage2(gone, &image), FLYCAPTURE_INVALID_CONTEXT);
  EXPECT_EQ(flycaptureStop(nullptr), FLYCAPTURE_INVALID_CONTEXT);
  EXPECT_EQ(flycaptureInitialize(reinterpret_cast<FlyCaptureContext>(&image), 0),
            FLYCAPTURE_INVALID_CONTEXT);
  // Even an unknown code gets a string rather than null.
  EXPECT_STRNE(flycaptureErrorToString(static_cast<FlyCaptureError>(1234)), nullptr);
}

TEST_F(FlyCaptureTest, FailingGrabsAndTimeOutsAreErrors) {
  // The first camera fails every grab. The second makes one frame a second, so its 1000 ms frame
  // period is far longer than the 50 ms time-out set below.
  setenv("EYESIM_CAMERAS", "Dragonfly2 DR2-13S2M;fail=grab,Dragonfly2 VGA;fps=1", 1);
  FlyCaptureImage image{};
  FlyCaptureContext failing = connected(0);
  ASSERT_EQ(flycaptureStartCustomImage(failing, 0, 0, 0, 1280, 960, 100, FLYCAPTURE_MONO8),
            FLYCAPTURE_OK);
  EXPECT_EQ(flycaptureGrabImage2(failing, &image), FLYCAPTURE_FAILED);
  FlyCaptureContext slow = connected(1);
  ASSERT_EQ(flycaptureSetGrabTimeoutEx(slow, 50), FLYCAPTURE_OK);
  ASSERT_EQ(flycaptureStartCustomImage(slow, 0, 0, 0, 640, 480, 100, FLYCAPTURE_MONO8),
            FLYCAPTURE_OK);
  EXPECT_EQ(flycaptureGrabImage2(slow, &image), FLYCAPTURE_TIMEOUT);
}

TEST_F(FlyCaptureTest, ShutterAndGainSetTheBrightness) {
  FlyCaptureContext c = connected();
  ASSERT_EQ(flycaptureStartCustomImage(c, 0, 0, 0, 1280, 960, 100, FLYCAPTURE_MONO8),
            FLYCAPTURE_OK);
  auto mean = [&] {
    FlyCaptureImage image{};
    EXPECT_EQ(flycaptureGrabImage2(c, &image), FLYCAPTURE_OK);
    double sum = 0;
    for (int i = 0; i < image.rows * image.cols; ++i) sum += image.pData[i];
    return sum / (image.rows * image.cols);
  };
  const double nominal = mean();
  // -6 dB gives 10^(-6/20) ≈ 0.501 of the nominal mean, which is within the 3 percent allowed.
  ASSERT_EQ(flycaptureSetCameraAbsProperty(c, FLYCAPTURE_GAIN, 14.4f - 6.0f), FLYCAPTURE_OK);
  EXPECT_NEAR(mean(), nominal / 2, nominal * 0.03);  // -6 dB halves the signal.
  // A 0 ms shutter makes brightness() 0, so every pixel and hence the mean is expected to be 0.
  ASSERT_EQ(flycaptureSetCameraAbsProperty(c, FLYCAPTURE_SHUTTER, 0.0f), FLYCAPTURE_OK);
  EXPECT_EQ(mean(), 0.0);  // No exposure, no image.
}

}  // namespace
