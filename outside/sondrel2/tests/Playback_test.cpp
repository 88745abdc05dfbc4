// The playback device ("DevicePseudoFilePath"): it shows a stored image in every frame and finds
// the eyes in it by image processing alone. A frame of the simulated user (with sensor noise;
// the camera device reporting its exact truth) is stored in each file format the tracker writes;
// the eyes found in the file are checked against the exact positions the camera device reported for
// that frame.
#include <cstring>
#include <fstream>

#include "SimulatedLibrary.h"

namespace {

// The scenario text is written to still.txt in SetUp, and that file's path goes to the simulator
// through EYESIM_SCENARIO.
constexpr const char* kStillUserOffCentre =
    "screen 1280 1024 285 215\n"
    "jitter 0\n"
    "pupil 2.5 0\n"
    "fixate 35% 60% 600000\n";

// Tolerances of the image eye finder against the truth, in pixels.
constexpr double kPupilTolerancePix = 0.2;
// The diameter gets a looser bound than the pupil centre, and the glints fall between the two.
constexpr double kDiameterTolerancePix = 0.5;
constexpr double kGlintTolerancePix = 0.4;

// put appends the value's bytes as they lie in memory, sizeof of them: 4 for an int32, 8 for a
// double.
template <class T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// With header set, three int32s and two doubles (28 bytes) come before the pixels; without it, the
// file is only width×height bytes, 1280×1024 = 1,310,720 here, with one byte per pixel.
std::string rawFile(const SondrelFrameData& frame, bool header) {
  std::string out;
  if (header) {
    put<std::int32_t>(out, 1002);
    put<std::int32_t>(out, frame.widthPix);
    put<std::int32_t>(out, frame.heightPix);
    put<double>(out, 51.3);
    put<double>(out, 51.3);
  }
  out.append(reinterpret_cast<const char*>(frame.pixels),
             static_cast<std::size_t>(frame.widthPix) * frame.heightPix);
  return out;
}

// An uncompressed 8-bit grey TIFF with one strip.
std::string tiffFile(const SondrelFrameData& frame) {
  std::string out = "II*";
  out.push_back('\0');
  put<std::uint32_t>(out, 8);
  const std::uint32_t pixels = static_cast<std::uint32_t>(frame.widthPix * frame.heightPix);
  // The pixels start right after the directory: 8 header bytes, a 2-byte entry count, 9 entries of
  // 12 bytes each and a 4-byte next-directory offset, so 8 + 2 + 108 + 4 = 122.
  const std::uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  // Entries stay in ascending tag order, as TIFF requires. Each entry is a tag, a field type, a
  // count and an inline value; only width, height and the byte count depend on the frame.
  const Entry entries[] = {{256, 4, 1, std::uint32_t(frame.widthPix)},
                           {257, 4, 1, std::uint32_t(frame.heightPix)},
                           {258, 3, 1, 8},
                           {259, 3, 1, 1},
                           {262, 3, 1, 1},
                           {273, 4, 1, dataOffset},
                           {277, 3, 1, 1},
                           {278, 4, 1, std::uint32_t(frame.heightPix)},
                           {279, 4, 1, pixels}};
  // This count has to match the nine entries written below it, or a reader would run past the
  // directory.
  put<std::uint16_t>(out, 9);
  for (const Entry& e : entries) {
    put(out, e.tag);
    put(out, e.type);
    put(out, e.count);
    put(out, e.value);
  }
  // A zero next-directory offset marks this as the file's only image.
  put<std::uint32_t>(out, 0);
  out.append(reinterpret_cast<const char*>(frame.pixels), pixels);
  return out;
}

// The fixture sets up a simulated camera (ids[0]) and one playback device (ids[1]); playFile
// points the playback device at a file and returns the import result.
class SondrelPlayback : public SimulatedLibrary {
 protected:
  void SetUp() override {
    SimulatedLibrary::SetUp();
    std::ofstream(path("still.txt")) << kStillUserOffCentre;
    ::setenv("EYESIM_SCENARIO", path("still.txt").c_str(), 1);
    simulate("NOISE", "0");
    int settings = newSettings();
    // Asking for one pseudo device at API level adds the playback device next to the camera, which
    // is why exactly two ids are expected.
    ASSERT_EQ(SondrelSettings_SetValueInt(settings, "SystemPseudoDeviceCount", 1), 0);
    ASSERT_EQ(SondrelAPI_ImportSettings(settings), 0);
    std::vector<int> ids = devices();
    ASSERT_EQ(ids.size(), 2u);
    camera_ = ids[0];
    playback_ = ids[1];
  }

  // playFile uses EXPECT rather than ASSERT because gtest's ASSERT can only be used in functions
  // that return void; callers check the returned import status themselves.
  int playFile(const std::string& file) {
    int settings = newSettings();
    EXPECT_EQ(SondrelSettings_SetValueString(settings, "DevicePseudoFilePath", file.c_str()), 0);
    return SondrelDevice_ImportSettings(playback_, settings);
  }

  int camera_ = 0;
  int playback_ = 0;
};

TEST_F(SondrelPlayback, EyesAreFoundInEveryFileFormatWhereTheSimulatedUserHadThem) {
  ASSERT_EQ(SondrelDevice_Start(camera_), 0);
  SondrelFrameData truth{};
  // Five frames are read and only the last one is kept as the truth to compare against.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(SondrelDevice_GetFrame(camera_, 2000, &truth), 0);
  ASSERT_TRUE(truth.leftEye.found && truth.rightEye.found);
  // The 1280×1024 grey bytes are copied so that each playback frame can be compared with them byte
  // for byte.
  std::vector<std::uint8_t> image(truth.pixels, truth.pixels + 1280 * 1024);

  struct Case {
    const char* file;
    std::string content;
  };
  const Case cases[] = {{"frame.mvi", rawFile(truth, true)},
                        {"headerless.raw", rawFile(truth, false)},
                        {"frame.tif", tiffFile(truth)}};
  for (const Case& c : cases) {
    // Each format goes through its own cycle of write, import, start, read one frame and stop.
    std::ofstream(path(c.file), std::ios::binary) << c.content;
    ASSERT_EQ(playFile(path(c.file)), 0) << c.file;
    ASSERT_EQ(SondrelDevice_Start(playback_), 0) << c.file;
    SondrelFrameData frame{};
    ASSERT_EQ(SondrelDevice_GetFrame(playback_, 2000, &frame), 0) << c.file;
    ASSERT_EQ(frame.widthPix, 1280);
    ASSERT_EQ(frame.heightPix, 1024);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), frame.pixels)) << c.file;
    const SondrelEyeData* found[2] = {&frame.leftEye, &frame.rightEye};
    const SondrelEyeData* expected[2] = {&truth.leftEye, &truth.rightEye};
    for (int eye = 0; eye < 2; ++eye) {
      const SondrelEyeData& f = *found[eye];
      const SondrelEyeData& t = *expected[eye];
      ASSERT_TRUE(f.found) << c.file << " eye " << eye;
      EXPECT_NEAR(f.pupilXPix, t.pupilXPix, kPupilTolerancePix) << c.file << " eye " << eye;
      EXPECT_NEAR(f.pupilYPix, t.pupilYPix, kPupilTolerancePix) << c.file << " eye " << eye;
      EXPECT_NEAR(f.pupilDiameterPix, t.pupilDiameterPix, kDiameterTolerancePix) << c.file;
      EXPECT_NEAR(f.glint1XPix, t.glint1XPix, kGlintTolerancePix) << c.file << " eye " << eye;
      EXPECT_NEAR(f.glint1YPix, t.glint1YPix, kGlintTolerancePix) << c.file << " eye " << eye;
      EXPECT_NEAR(f.glint2XPix, t.glint2XPix, kGlintTolerancePix) << c.file << " eye " << eye;
      EXPECT_NEAR(f.glint2YPix, t.glint2YPix, kGlintTolerancePix) << c.file << " eye " << eye;
    }
    // Stopping ends each case, so the next file is imported into a stopped device.
    ASSERT_EQ(SondrelDevice_Stop(playback_), 0);
  }
}

TEST_F(SondrelPlayback, APlaybackDeviceWithoutAReadableFileDoesNotStart) {
  // 0 here means the playback device supports the setting; the camera's answer at the end is
  // NOT_SUPPORTED.
  EXPECT_EQ(SondrelDevice_IsSettingSupported(playback_, "DevicePseudoFilePath"), 0);
  // Before any file is set, starting fails with INVALID_PATH.
  EXPECT_EQ(SondrelDevice_Start(playback_), Sondrel_ERROR_INVALID_PATH);
  std::ofstream(path("text.mvi")) << "not an image";
  // The three rejected cases are a file that does not exist, a folder, and a file that exists but
  // holds text rather than an image.
  const std::string bad[] = {path("missing.mvi"), folder_.string(), path("text.mvi")};
  for (const std::string& file : bad) {
    EXPECT_EQ(playFile(file), Sondrel_ERROR_INVALID_PATH) << file;
  }
  // Start still fails after the bad imports, so no rejected path was kept as the device's file.
  EXPECT_EQ(SondrelDevice_Start(playback_), Sondrel_ERROR_INVALID_PATH);
  int settings = newSettings();
  ASSERT_EQ(
      SondrelSettings_SetValueString(settings, "DevicePseudoFilePath", path("missing.mvi").c_str()),
      0);
  // The camera accepts an import carrying this setting and ignores it, even though it reports the
  // setting as unsupported.
  EXPECT_EQ(SondrelDevice_ImportSettings(camera_, settings), 0)
      << "a camera device skips the playback device's setting";
  EXPECT_EQ(SondrelDevice_IsSettingSupported(camera_, "DevicePseudoFilePath"),
            Sondrel_ERROR_NOT_SUPPORTED);
}

}  // namespace
