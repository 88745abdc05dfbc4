// The Sumix stand-in as the camera layer uses it: devices under each EYESIM_CAMERAS set-up,
// the start sequence, the frame buffer layout, windows and decimation, the port expander that
// drives the output lines, and failures for every out-of-range call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "OwnIpcPrefix.h"
#include "QuietScenario.h"
#include "SMX11MX.h"

namespace {

// Each test gets its own temporary folder, a quiet scenario, its own IPC prefix and one SMX-11MX
// at 400 fps; TearDown closes every handle taken through open().
class SumixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Process id plus test name keep concurrent runs and tests from sharing a folder.
    dir_ =
        std::filesystem::temp_directory_path() / ("sumix_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "quiet.txt") << kQuietScenario;
    setenv("EYESIM_SCENARIO", (dir_ / "quiet.txt").c_str(), 1);
    prefix_.emplace("t" + std::to_string(getpid()) + "_" + name + "_");
    setenv("EYESIM_CAMERAS", "SMX-11MX;fps=400", 1);
    // The buffer is large enough for the largest frame the API can deliver.
    buffer_.resize(CX_FRAME_BUFFER_BYTES);
  }
  void TearDown() override {
    // Close results are ignored, so a handle a test has already closed itself does no harm here.
    for (int h : handles_) CxCloseDevice(h);
    unsetenv("EYESIM_SCENARIO");
    unsetenv("EYESIM_CAMERAS");
    // Dropping the prefix before the folder is removed takes away what the test left under it.
    prefix_.reset();
    std::filesystem::remove_all(dir_);
  }

  int open(int index = 0) {
    const int h = CxOpenDevice(index);
    // Only successful opens are recorded; calls made straight to CxOpenDevice are not closed by
    // TearDown.
    if (h != -1) handles_.push_back(h);
    return h;
  }
  // The camera layer's start sequence, with the decimation b.
  int started(int b = 1) {
    const int h = open();
    EXPECT_NE(h, -1);
    const CxScreenParams full{0, 0, 2592, 1944, b};
    EXPECT_TRUE(CxSetFrequency(h, 20));
    EXPECT_TRUE(CxSetBitDepth(h, 8));
    EXPECT_TRUE(CxSetScreenParams(h, &full));
    EXPECT_TRUE(CxActivateScreenParams(h));
    EXPECT_TRUE(CxSetExposureMs(h, 10.0));
    // Integer division: 60 * 128 / 100 = 7680 / 100 = 76, which the start test finds in the
    // header.
    EXPECT_TRUE(CxSetAllGain(h, 60 * 128 / 100));
    EXPECT_TRUE(CxSetStreamMode(h, 1));
    int mode = 0;
    EXPECT_TRUE(CxGetStreamMode(h, &mode));
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(CxWriteSensorReg(h, 30, 48));
    // Configuration 0 makes all pins outputs; output 12 (0x0C) then sets bits 2 and 3.
    EXPECT_TRUE(CxWritePCA9536(h, 3, 0));
    EXPECT_TRUE(CxWritePCA9536(h, 1, 12));
    return h;
  }
  const CxFrameHeader& header() const {
    return *reinterpret_cast<const CxFrameHeader*>(buffer_.data());
  }
  // The whole buffer is offered, so the size check in the API always passes here.
  unsigned char* grab(int h) { return CxGetFramePtr(h, buffer_.data(), buffer_.size()); }

  std::filesystem::path dir_;
  // The run's prefix extended by the test's own; what the test left under it goes with it.
  std::optional<platform::testing::OwnIpcPrefix> prefix_;
  std::vector<int> handles_;
  std::vector<unsigned char> buffer_;
};

TEST_F(SumixTest, DevicesFollowTheEnvironment) {
  struct Case {
    const char* cameras;  // nullptr: unset.
    std::vector<unsigned int> serials;
  };
  // Only SMX-11MX entries count: the Dragonfly2 in the list takes no index, and "serial=9"
  // replaces the default serial 11010001.
  const Case cases[] = {
      {nullptr, {}},  // The default camera is a FlyCapture one.
      {"none", {}},
      {"SMX-11MX", {11010001u}},
      {"SMX-11MX,Dragonfly2 VGA,SMX-11MX;serial=9", {11010001u, 9u}},
      {"SMX-11MX;colour=red", {}},  // A faulty list has no cameras.
  };
  for (const Case& c : cases) {
    if (c.cameras == nullptr)
      unsetenv("EYESIM_CAMERAS");
    else
      setenv("EYESIM_CAMERAS", c.cameras, 1);
    const std::string label = c.cameras ? c.cameras : "(unset)";
    // ASSERT stops a case with the wrong count before the loop indexes past its serials.
    ASSERT_EQ(CxGetDeviceCount(), static_cast<int>(c.serials.size())) << label;
    for (std::size_t i = 0; i < c.serials.size(); ++i) {
      CxCameraInfo info;
      ASSERT_TRUE(CxGetDeviceInfo(static_cast<int>(i), &info)) << label;
      EXPECT_STREQ(info.modelName, "SMX-11MX");
      EXPECT_EQ(info.serialNumber, c.serials[i]) << label;
      EXPECT_EQ(info.sensorWidth, 2592);
      EXPECT_EQ(info.sensorHeight, 1944);
    }
    CxCameraInfo info;
    // The index one past the last camera is refused in every case, including the empty ones.
    EXPECT_FALSE(CxGetDeviceInfo(static_cast<int>(c.serials.size()), &info)) << label;
  }
}

TEST_F(SumixTest, OpeningIsExclusiveAndFailsForMissingOrFailingCameras) {
  // The second entry exists but fails to open, so indexes 0, 1 and 2 cover the three kinds of
  // failure.
  setenv("EYESIM_CAMERAS", "SMX-11MX;fps=400,SMX-11MX;fail=open", 1);
  const int h = open(0);
  ASSERT_NE(h, -1);
  CxCameraInfo info;
  ASSERT_TRUE(CxGetCameraInfo(h, &info));
  EXPECT_EQ(info.serialNumber, 11010001u);
  EXPECT_EQ(CxOpenDevice(0), -1);  // Already open.
  EXPECT_EQ(CxOpenDevice(1), -1);  // Fails.
  EXPECT_EQ(CxOpenDevice(2), -1);  // Not there.
  EXPECT_EQ(CxOpenDevice(-1), -1);
  ASSERT_TRUE(CxCloseDevice(h));
  // A closed handle is dead: a second close and every later call on it fail.
  EXPECT_FALSE(CxCloseDevice(h));
  EXPECT_FALSE(CxGetCameraInfo(h, &info));
  EXPECT_FALSE(CxSetStreamMode(h, 1));
  EXPECT_EQ(grab(h), nullptr);
  EXPECT_NE(open(0), -1);  // Free again.
  EXPECT_EQ(CxOpenDevice(0), -1);
}

TEST_F(SumixTest, FaultyScenarioKeepsTheCameraClosedAndSaysWhy) {
  std::ofstream(dir_ / "faulty.txt") << "noise 1\nnoise 2\n";
  setenv("EYESIM_SCENARIO", (dir_ / "faulty.txt").c_str(), 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(open(0), -1);
  const std::string message = ::testing::internal::GetCapturedStderr();
  // The message must name the file and the line.
  EXPECT_NE(message.find("faulty.txt:2: 'noise' given twice"), std::string::npos) << message;
}

TEST_F(SumixTest, StartSequenceGrabsAFullFrameWithItsHeader) {
  const int h = started();
  const auto before = std::chrono::steady_clock::now();
  unsigned char* pixels = grab(h);
  // The pixels start right after the 4096-byte header.
  ASSERT_EQ(pixels, buffer_.data() + 4096);
  const CxFrameHeader first = header();
  EXPECT_EQ(first.headerBytes, 4096);
  EXPECT_EQ(first.width, 2592);
  EXPECT_EQ(first.height, 1944);
  EXPECT_EQ(first.decimation, 1);
  EXPECT_EQ(first.bitsPerPixel, 8);
  EXPECT_EQ(first.gain, 76);
  // The eyes are in the picture: dark pupils, saturated glints.
  EXPECT_LT(*std::min_element(pixels, pixels + 2592 * 1944), 30);
  EXPECT_EQ(*std::max_element(pixels, pixels + 2592 * 1944), 255);

  ASSERT_NE(grab(h), nullptr);
  const double elapsedMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
  const CxFrameHeader second = header();
  EXPECT_GT(second.frameNumber, first.frameNumber);
  // A frame's absolute time is the base plus its offset, in ticks.
  const std::uint64_t t1 = first.timeBaseTicks + first.timeOffsetTicks;
  const std::uint64_t t2 = second.timeBaseTicks + second.timeOffsetTicks;
  EXPECT_GT(t2, t1);
  // Ticks of 1/20,000 ms: the frames lie no further apart than the two grabs took (plus up to
  // one frame time of the 2.5 ms one; the frame may have been exposed before its grab began).
  EXPECT_LE((t2 - t1) / 20000.0, elapsedMs + 50.0);
  int value = 0;
  ASSERT_TRUE(CxReadSensorReg(h, 30, &value));
  EXPECT_EQ(value, 48);
}

TEST_F(SumixTest, WindowWithBinningIsThatPartOfTheBinnedFrame) {
  const int h = started(2);
  ASSERT_NE(grab(h), nullptr);
  ASSERT_EQ(header().width, 1296);
  ASSERT_EQ(header().height, 972);
  // A copy of the full binned frame, to compare the window against.
  const std::vector<unsigned char> full(buffer_.begin() + 4096,
                                        buffer_.begin() + 4096 + 1296 * 972);

  // The tracking window as the camera layer sets it: sensor units, the signed binning.
  const CxScreenParams band{1000, 800, 1360, 512, -2};
  ASSERT_TRUE(CxSetScreenParams(h, &band));
  // The new clock must show in the header of the next frame.
  ASSERT_TRUE(CxSetFrequency(h, 28));
  unsigned char* pixels = grab(h);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(header().width, 680);
  EXPECT_EQ(header().height, 256);
  EXPECT_EQ(header().startX, 1000);
  EXPECT_EQ(header().startY, 800);
  EXPECT_EQ(header().decimation, -2);
  EXPECT_EQ(header().clockMHz, 28);
  for (int r = 0; r < 256; ++r) {
    // Window row r must equal row 400 + r of the binned frame from column 500, as 800 / 2 = 400
    // and 1000 / 2 = 500.
    ASSERT_EQ(0, std::memcmp(pixels + r * 680, &full[(400 + r) * 1296 + 500], 680)) << "row " << r;
  }
  CxScreenParams read{};
  ASSERT_TRUE(CxGetScreenParams(h, &read));
  // The window read back is the one set, byte for byte, with the signed decimation kept.
  EXPECT_EQ(std::memcmp(&read, &band, sizeof read), 0);
}

TEST_F(SumixTest, ScreenParametersOffTheSensorOrItsDecimationAreRefused) {
  const int h = open();
  struct Case {
    CxScreenParams p;
    bool ok;
  };
  // Worked limits: 1230 + 1360 = 2590 fits within 2592; 1944 > 1944 - 8 puts the window below the
  // sensor; 66 % 4 = 2 is off the -4 grid.
  const Case cases[] = {
      {{0, 0, 2592, 1944, 1}, true},   {{0, 0, 2592, 1944, -4}, true},
      {{1230, 0, 1360, 512, 1}, true},  // The camera layer's clamped window: any position.
      {{0, 0, 2592, 1944, 3}, false},   // No such decimation.
      {{0, 0, 2592, 1944, 0}, false},  {{8, 0, 2592, 1944, 1}, false},  // Past the right edge.
      {{0, 1944, 8, 8, 1}, false},                                      // Below the sensor.
      {{-8, 0, 64, 64, 1}, false},     {{0, 0, 0, 64, 1}, false},
      {{2, 0, 64, 64, 4}, false},  // Off the decimation grid.
      {{0, 0, 66, 64, -4}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CxSetScreenParams(h, &c.p), c.ok)
        << c.p.startX << "," << c.p.startY << " " << c.p.width << "x" << c.p.height << " /"
        << c.p.decimation;
  }
  EXPECT_FALSE(CxSetScreenParams(h, nullptr));
}

TEST_F(SumixTest, SettingsAreReadBackAndRefusedOutOfRange) {
  const int h = open();
  struct Case {
    const char* what;
    bool result;
    bool expected;
  };
  // Each call runs when the array is built, in order, so the reads after the loop see the last
  // accepted value of each setting.
  const Case cases[] = {
      {"frequency 96", CxSetFrequency(h, 96), true},
      {"frequency 0", CxSetFrequency(h, 0), false},
      // The top clock is 96 MHz: a bandwidth percentage taken for MHz is refused.
      {"frequency 97", CxSetFrequency(h, 97), false},
      {"frequency 100", CxSetFrequency(h, 100), false},
      {"bits 8", CxSetBitDepth(h, 8), true},
      {"bits 12", CxSetBitDepth(h, 12), false},
      {"exposure 0", CxSetExposureMs(h, 0.0), true},
      {"exposure -1", CxSetExposureMs(h, -1.0), false},
      {"exposure 2000", CxSetExposureMs(h, 2000.0), false},
      {"exposure 12.5", CxSetExposureMs(h, 12.5), true},
      {"gain 256", CxSetAllGain(h, 256), false},
      {"gain -1", CxSetAllGain(h, -1), false},
      {"gain 100", CxSetAllGain(h, 100), true},
      {"stream 2", CxSetStreamMode(h, 2), false},
      {"sensor register 256", CxWriteSensorReg(h, 256, 1), false},
      {"sensor value 65536", CxWriteSensorReg(h, 3, 65536), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  int frequency = 0, gain = 0, mode = 7;
  double exposure = 0;
  ASSERT_TRUE(CxGetFrequency(h, &frequency));
  ASSERT_TRUE(CxGetAllGain(h, &gain));
  ASSERT_TRUE(CxGetExposureMs(h, &exposure));
  ASSERT_TRUE(CxGetStreamMode(h, &mode));
  EXPECT_EQ(frequency, 96);
  EXPECT_EQ(gain, 100);
  EXPECT_DOUBLE_EQ(exposure, 12.5);
  // Mode 2 was refused, so the device never started streaming.
  EXPECT_EQ(mode, 0);
  EXPECT_FALSE(CxGetAllGain(h, nullptr));
}

TEST_F(SumixTest, PortExpanderDrivesTheOutputLines) {
  const int h = open();
  int value = -1;
  ASSERT_TRUE(CxReadPCA9536(h, 3, &value));
  // Configuration reads 0xFF before any write: every pin an input.
  EXPECT_EQ(value, 0xFF);  // All inputs at power up.
  ASSERT_TRUE(CxWritePCA9536(h, 3, 0));
  // The eye outputs as the image processor writes them: bits 2 and 3 always, 0 and 1 per eye.
  const int outputs[] = {0x0C, 0x0D, 0x0F, 0x0E};
  for (int out : outputs) {
    ASSERT_TRUE(CxWritePCA9536(h, 1, out));
    ASSERT_TRUE(CxReadPCA9536(h, 1, &value));
    EXPECT_EQ(value, out);
    ASSERT_TRUE(CxReadPCA9536(h, 0, &value));
    EXPECT_EQ(value, out);  // The pins follow the outputs.
  }
  ASSERT_TRUE(CxWritePCA9536(h, 1, 0x0D));
  ASSERT_TRUE(CxWritePCA9536(h, 3, 0x0E));  // Pins 1..3 back to inputs, which read low.
  ASSERT_TRUE(CxReadPCA9536(h, 0, &value));
  // Only pin 0 is still an output: 0x0D & ~0x0E & 0x0F = 0x01.
  EXPECT_EQ(value, 0x01);
  EXPECT_FALSE(CxWritePCA9536(h, 0, 1));  // The input register is read only.
  EXPECT_FALSE(CxWritePCA9536(h, 4, 1));
  EXPECT_FALSE(CxWritePCA9536(h, 1, 256));
  EXPECT_FALSE(CxReadPCA9536(h, 4, &value));
}

TEST_F(SumixTest, GrabFailsWhenNotStreamingIntoASmallBufferOrOnAFailingCamera) {
  setenv("EYESIM_CAMERAS", "SMX-11MX;fps=400,SMX-11MX;fail=grab", 1);
  const int h = open(0);
  EXPECT_EQ(grab(h), nullptr);  // Not streaming.
  ASSERT_TRUE(CxSetStreamMode(h, 1));
  // One byte less than a full frame with its header.
  std::vector<unsigned char> small(4096 + 2592 * 1944 - 1);
  EXPECT_EQ(CxGetFramePtr(h, small.data(), small.size()), nullptr);
  EXPECT_EQ(CxGetFramePtr(h, nullptr, CX_FRAME_BUFFER_BYTES), nullptr);
  // The refused grabs left the device streaming and able to deliver.
  EXPECT_NE(grab(h), nullptr);
  const int failing = open(1);
  ASSERT_NE(failing, -1);
  ASSERT_TRUE(CxSetStreamMode(failing, 1));
  EXPECT_EQ(grab(failing), nullptr);
  // A handle that was never issued fails like a closed one.
  EXPECT_EQ(CxGetFramePtr(12345, buffer_.data(), buffer_.size()), nullptr);
}

TEST_F(SumixTest, GainAndExposureSetTheBrightness) {
  // Decimation 4 keeps the frames small for the three grabs.
  const int h = started(4);
  auto mean = [&] {
    unsigned char* p = grab(h);
    EXPECT_NE(p, nullptr);
    double sum = 0;
    const int n = header().width * header().height;
    for (int i = 0; i < n; ++i) sum += p[i];
    return sum / n;
  };
  // Gain 77 is about 14.4 dB, the renderer's nominal brightness at 10 ms.
  ASSERT_TRUE(CxSetAllGain(h, 77));
  const double nominal = mean();
  ASSERT_TRUE(CxSetExposureMs(h, 5.0));
  // Halving the exposure halves brightness(); 3% allows for pixels that round or saturate.
  EXPECT_NEAR(mean(), nominal / 2, nominal * 0.03);
  ASSERT_TRUE(CxSetExposureMs(h, 0.0));
  // At 0 ms brightness() is 0, so every pixel, and the mean, must be 0.
  EXPECT_EQ(mean(), 0.0);
}

}  // namespace
