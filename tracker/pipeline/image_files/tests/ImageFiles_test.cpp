// Saving and opening camera images: the format follows the file's extension, both formats read
// back what was saved, failures are reported, and the recorded resolution never divides by a
// binning or field of view of 0.
#include "ImageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "RawImageFile.h"
#include "TempDataFolder.h"
#include "TestImageFile.h"

namespace vistrel {
namespace {

// Byte i is i * 11 cut to a byte, e.g. 24 * 11 = 264 gives 8; as 11 is odd, each run of 256
// successive bytes holds all 256 values.
std::vector<std::uint8_t> IndexPattern(std::int32_t widthPix, std::int32_t heightPix) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(widthPix) * heightPix);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 11);
  return pixels;
}

// Only the last extension counts, in any case; folder names and earlier extensions are ignored,
// and a name that is nothing but ".tif" has no extension at all.
TEST(ImageFileFormat, TheExtensionAloneDecidesWhateverItsCase) {
  struct Case {
    const char* path;
    ImageFileFormat format;
  };
  const Case cases[] = {
      {"frame.tif", ImageFileFormat::kTiff},
      {"FRAME.TIF", ImageFileFormat::kTiff},
      {"frame.Tiff", ImageFileFormat::kTiff},
      {"/images/a.tif/frame.mvi", ImageFileFormat::kRaw},
      {"/data/tif.files/frame.mvi", ImageFileFormat::kRaw},
      {"frame.tif.mvi", ImageFileFormat::kRaw},
      {"frame.mvi.tif", ImageFileFormat::kTiff},
      {"frame.tifx", ImageFileFormat::kRaw},
      {"frame", ImageFileFormat::kRaw},
      {".tif", ImageFileFormat::kRaw},  // a hidden file without an extension
  };
  for (const Case& c : cases) EXPECT_EQ(ImageFileFormatOf(c.path), c.format) << c.path;
}

TEST(ImageResolutionTest, SensorSizeOverFieldOfViewWithBinningAndNothingDividedByZero) {
  struct Case {
    const char* name;
    std::int32_t widthPix, heightPix;
    bool binned;
    std::int32_t binning;
    double fovXMm, fovYMm;
    double xPixPerCm, yPixPerCm;
  };
  // Traced: 640 px over 82.5 mm is 7.7576 px/mm, 77.576 px/cm, the non-binning camera ignoring its
  // binning 2; with binning 2 the 2592 px count as 1296 over 14.82624 cm, 87.41; binning -4 counts
  // as 4, giving 648 and 486 px over 10 cm; binning 0 counts as 1, 2592 px over 10 cm; a field of
  // view of 0 or below gives 0.
  const Case cases[] = {
      {"camera without binning", 640, 480, false, 2, 82.5, 61.875, 77.5757575757, 77.5757575757},
      {"binning camera, binning 2", 2592, 1944, true, 2, 148.2624, 111.1968, 87.4126, 87.4126},
      {"binning camera, binning -4", 2592, 1944, true, -4, 100.0, 100.0, 64.8, 48.6},
      {"binning camera, binning 0 counts as 1", 2592, 1944, true, 0, 100.0, 100.0, 259.2, 194.4},
      {"no field of view", 640, 480, false, 1, 0.0, -1.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const ImageResolution r =
        ComputeImageResolution(c.widthPix, c.heightPix, c.binned, c.binning, c.fovXMm, c.fovYMm);
    // A tolerance of 1e-3 px/cm covers the rounded expected values.
    EXPECT_NEAR(r.xPixPerCm, c.xPixPerCm, 1e-3) << c.name;
    EXPECT_NEAR(r.yPixPerCm, c.yPixPerCm, 1e-3) << c.name;
  }
}

class ImageFilesTest : public ::testing::Test {
 protected:
  test::TempDataFolder folder_;
  // Constructed with kTiffLibraryName; the TIFF cases need that library present.
  TiffClass tiff_;
  const ImageFileCameraState state_{{51.2, 51.3}, 0, 0, 64, 48, 3.5, 8.0, 1234.5};
};

TEST_F(ImageFilesTest, EachFormatReadsBackWhatWasSaved) {
  // This test needs libtiff; without it the assert ends the test here.
  ASSERT_TRUE(TiffAvailable(tiff_));
  EXPECT_STREQ(ImageFileExtension(tiff_), ".tif");
  const auto pixels = IndexPattern(64, 48);
  struct Case {
    const char* name;
    bool tiff;  // what is stored on disk
  };
  // The name alone decides the stored format: "FRAME.TIFF" is TIFF, "frame.tif.raw" is raw.
  const Case cases[] = {
      {"frame.tif", true}, {"FRAME.TIFF", true}, {"frame.mvi", false}, {"frame.tif.raw", false}};
  for (const Case& c : cases) {
    const auto file = folder_ / c.name;
    ASSERT_TRUE(SaveImageFile(tiff_, file, pixels.data(), 64, 48, state_)) << c.name;
    const std::string bytes = test::ReadFileBytes(file);
    // TIFF files begin with their byte-order mark, "II" or "MM"; raw files begin with their header
    // instead.
    EXPECT_EQ(bytes.compare(0, 2, "II") == 0 || bytes.compare(0, 2, "MM") == 0, c.tiff) << c.name;
    std::vector<std::uint8_t> image(64 * 48, 0);
    // Read back into a buffer of the saved size, so kRead is expected for both formats.
    EXPECT_EQ(LoadImageFile(tiff_, file, image.data(), 64, 48), ImageFileRead::kRead) << c.name;
    EXPECT_EQ(image, pixels) << c.name;
  }
}

// 32 x 24 files read into a 64 x 48 buffer are a size mismatch; a file that cannot be parsed or
// found fails.
TEST_F(ImageFilesTest, FilesOfAnotherSizeAndBrokenFilesAreReportedAsSuch) {
  const auto small = IndexPattern(32, 24);
  ASSERT_TRUE(SaveImageFile(tiff_, folder_ / "small.tif", small.data(), 32, 24, state_));
  ASSERT_TRUE(SaveImageFile(tiff_, folder_ / "small.mvi", small.data(), 32, 24, state_));
  // A TIFF file named as a raw one is read as raw: its bytes are too few for the image.
  std::filesystem::copy_file(folder_ / "small.tif", folder_ / "disguised.mvi");
  // Begins like a little-endian TIFF header but holds no image, so it cannot be read.
  test::WriteFileBytes(folder_ / "broken.tif", "II*\0 not really");

  struct Case {
    const char* name;
    ImageFileRead result;
  };
  const Case cases[] = {
      {"small.tif", ImageFileRead::kSizeMismatch}, {"small.mvi", ImageFileRead::kSizeMismatch},
      {"disguised.mvi", ImageFileRead::kFailed},   {"broken.tif", ImageFileRead::kFailed},
      {"missing.tif", ImageFileRead::kFailed},     {"missing.mvi", ImageFileRead::kFailed}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image(64 * 48, 0);
    EXPECT_EQ(LoadImageFile(tiff_, folder_ / c.name, image.data(), 64, 48), c.result) << c.name;
  }
}

// Without libtiff raw files still work: the suggested extension falls back to ".mvi", a ".tif"
// save fails without leaving a file, and a good TIFF file is not read.
TEST_F(ImageFilesTest, WithoutLibtiffImagesAreSavedRawAndTiffFilesCannotBeOpened) {
  TiffClass missing("libNoSuchTiffLibrary.so");
  EXPECT_FALSE(TiffAvailable(missing));
  EXPECT_STREQ(ImageFileExtension(missing), ".mvi");
  const auto pixels = IndexPattern(64, 48);
  EXPECT_TRUE(SaveImageFile(missing, folder_ / "frame.mvi", pixels.data(), 64, 48, state_));
  EXPECT_FALSE(SaveImageFile(missing, folder_ / "frame.tif", pixels.data(), 64, 48, state_));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "frame.tif"));

  // Written with the bound library, so the read below fails only for lack of the library.
  ASSERT_TRUE(SaveImageFile(tiff_, folder_ / "real.tif", pixels.data(), 64, 48, state_));
  std::vector<std::uint8_t> image(64 * 48, 0);
  EXPECT_EQ(LoadImageFile(missing, folder_ / "real.tif", image.data(), 64, 48),
            ImageFileRead::kFailed);
  // A failed load leaves the buffer's zeros untouched.
  EXPECT_EQ(image, std::vector<std::uint8_t>(64 * 48, 0));
}

TEST(TestImageFileTest, EachTestRowShowsTheSimulatedEyesFromItsOwnFile) {
  const auto file = TestImageFile(1024, 768);
  // The test image's file is named after its size and lives in a folder called "images".
  EXPECT_EQ(file.filename(), "Test1024x768.mvi");
  EXPECT_EQ(file.parent_path().filename(), "images");
  struct Size {
    std::int32_t widthPix, heightPix;
  };
  for (const Size size : {Size{640, 480}, Size{1024, 768}, Size{1280, 960}}) {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(size.widthPix) * size.heightPix, 0x42);
    LoadTestImageFile(image.data(), size.widthPix, size.heightPix);
    // Dark pupils and bright glints.
    EXPECT_LT(*std::min_element(image.begin(), image.end()), 40) << size.widthPix;
    EXPECT_GT(*std::max_element(image.begin(), image.end()), 200) << size.widthPix;
  }
  // A size without a picture leaves the image as it was.
  std::vector<std::uint8_t> image(32 * 24, 0x42);
  // No picture exists for 32 x 24, so the buffer keeps its 0x42 bytes.
  LoadTestImageFile(image.data(), 32, 24);
  EXPECT_EQ(image, std::vector<std::uint8_t>(32 * 24, 0x42));
}

}  // namespace
}  // namespace vistrel
