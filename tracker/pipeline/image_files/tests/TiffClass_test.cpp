// The tracker's TIFF files: what is written is checked by a libtiff that never saw the
// tracker's tag definitions (the file is written in a child process) and by tiffdump; what is
// read is cropped to the caller's buffer, refused when not 8-bit, and reported when broken.
#include "TiffClass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostileFiles.h"
#include "ImageFiles.h"
#include "MutationFuzz.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Each pixel is (x * 7 + y * 3) mod 256, so neighbouring pixels differ and a shifted or transposed
// read shows; for example (2, 1) is 17 and (40, 0) wraps from 280 to 24.
std::vector<std::uint8_t> Pattern(std::int32_t widthPix, std::int32_t heightPix) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(widthPix) * heightPix);
  for (std::int32_t y = 0; y < heightPix; ++y) {
    for (std::int32_t x = 0; x < widthPix; ++x) {
      pixels[static_cast<std::size_t>(y) * widthPix + x] = static_cast<std::uint8_t>(x * 7 + y * 3);
    }
  }
  return pixels;
}

// The rows [0, heightPix) and columns [0, widthPix) of a pattern image of width patternWidthPix.
std::vector<std::uint8_t> Crop(const std::vector<std::uint8_t>& pattern,
                               std::int32_t patternWidthPix, std::int32_t widthPix,
                               std::int32_t heightPix) {
  // Rows are taken at the pattern's own stride and packed at widthPix, which is how ReadTiffImage
  // leaves a cropped image in the buffer; widthPix must not exceed patternWidthPix.
  std::vector<std::uint8_t> out;
  for (std::int32_t y = 0; y < heightPix; ++y) {
    const auto* row = pattern.data() + static_cast<std::size_t>(y) * patternWidthPix;
    out.insert(out.end(), row, row + widthPix);
  }
  return out;
}

// The first pair is read back as the X and Y resolution and also as the first two private doubles,
// the last three numbers are the other three doubles, and the four integers follow width and
// height in the private ints, as the first test checks.
const ImageFileCameraState kState = {{77.57575, 77.6}, 16, 24, 320, 240, 123.25, 7.5, 98765.125};

// The deleter closes the file on every exit, including an early ASSERT return; in the nested write
// blocks, closing at the end of the scope writes the file out before it is read.
struct TiffCloser {
  void operator()(TIFF* file) const { TIFFClose(file); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Each test gets a fresh temporary folder, and tiff_ is shared only by the calls of that one test.
class TiffClassTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (folder_ / name).string(); }

  // Writes the image through the tracker's TiffClass in a child process, so that this process's
  // libtiff never learns the private tags and reads them the way any other reader would.
  void WriteInChild(const std::string& file, const std::vector<std::uint8_t>& pixels,
                    std::int32_t widthPix, std::int32_t heightPix) {
    // fork copies the process, so the child's libtiff learns the private tags while this process's
    // libtiff does not.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      TiffClass tiff;
      const bool ok = tiff.LoadTiffLibrary() &&
                      WriteImageFile(tiff, file, pixels.data(), widthPix, heightPix, kState);
      // _exit ends the child without running atexit handlers or static destructors, so the child
      // never runs the parent's test teardown.
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit status of 0 means that both LoadTiffLibrary and WriteImageFile succeeded in the
    // child.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writing in the child failed";
  }

  // Writes the image with this process's TiffClass.
  void Write(const std::string& file, const std::vector<std::uint8_t>& pixels,
             std::int32_t widthPix, std::int32_t heightPix) {
    ASSERT_TRUE(TiffAvailable(tiff_));
    ASSERT_TRUE(WriteImageFile(tiff_, file, pixels.data(), widthPix, heightPix, kState));
  }

  test::TempDataFolder folder_;
  TiffClass tiff_;
};

// For a tag that carries its own count, TIFFGetField returns a count and a pointer into libtiff's
// storage; the values are copied before the file closes, and a missing tag gives an empty vector.
template <class T>
std::vector<T> AnonymousArray(TIFF* file, std::uint32_t tag) {
  std::uint32_t count = 0;
  T* values = nullptr;
  if (TIFFGetField(file, tag, &count, &values) != 1 || values == nullptr) return {};
  return std::vector<T>(values, values + count);
}

// A count tag as this process's libtiff reads it: an anonymous array of one value while it never
// learnt the private tags, a single value once an earlier test of this program wrote through
// TiffClass and so taught it them.
std::vector<std::uint32_t> CountTag(TIFF* file, std::uint32_t tag) {
  const TIFFField* field = TIFFFieldWithTag(file, tag);
  if (field == nullptr || TIFFFieldIsAnonymous(field)) {
    return AnonymousArray<std::uint32_t>(file, tag);
  }
  // Once the tag is registered, it reads as one uint32 and not as an array.
  std::uint32_t value = 0;
  if (TIFFGetField(file, tag, &value) != 1) return {};
  return {value};
}

// 482 rows at 4 rows a strip make ceil(482 / 4) = 121 strips, and the last strip holds 482 - 480 =
// 2 rows.
TEST_F(TiffClassTest, AnImageOf640x482IsWrittenIn121StripsWithTheTagsAndPrivateValues) {
  const auto pixels = Pattern(640, 482);
  const std::string file = Path("round.tif");
  WriteInChild(file, pixels, 640, 482);

  TIFFSetWarningHandler(nullptr);  // the private tags are unknown here, as they should be
  TiffFile in(TIFFOpen(file.c_str(), "r"));
  ASSERT_TRUE(in);
  std::uint32_t width = 0, height = 0, rowsPerStrip = 0;
  std::uint16_t bits = 0, compression = 0, photometric = 0, samples = 0, unit = 0, planar = 0;
  float xResolution = 0, yResolution = 0;
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_IMAGEWIDTH, &width), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_IMAGELENGTH, &height), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_BITSPERSAMPLE, &bits), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_COMPRESSION, &compression), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_PHOTOMETRIC, &photometric), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_SAMPLESPERPIXEL, &samples), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_RESOLUTIONUNIT, &unit), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_XRESOLUTION, &xResolution), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_YRESOLUTION, &yResolution), 1);
  EXPECT_EQ(TIFFGetField(in.get(), TIFFTAG_PLANARCONFIG, &planar), 1);
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(height, 482u);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(compression, COMPRESSION_LZW);
  EXPECT_EQ(photometric, PHOTOMETRIC_MINISBLACK);
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(rowsPerStrip, 4u);
  EXPECT_EQ(unit, RESUNIT_CENTIMETER);
  EXPECT_FLOAT_EQ(xResolution, 77.57575f);  // the tag is a rational
  EXPECT_FLOAT_EQ(yResolution, 77.6f);
  EXPECT_EQ(planar, PLANARCONFIG_CONTIG);

  ASSERT_EQ(TIFFNumberOfStrips(in.get()), 121u);
  std::vector<std::uint8_t> strip(640 * 4);
  // Strip index 120 is the last strip and decodes to 640 * 2 = 1280 bytes, not a full 2560.
  EXPECT_EQ(TIFFReadEncodedStrip(in.get(), 120, strip.data(), -1), 640 * 2) << "last strip";
  std::vector<std::uint8_t> read(pixels.size());
  // Every row is read by scanline and compared with the whole written pattern.
  for (std::uint32_t row = 0; row < 482; ++row) {
    ASSERT_EQ(TIFFReadScanline(in.get(), read.data() + row * 640, row, 0), 1) << row;
  }
  EXPECT_EQ(read, pixels);

  // The count tags hold 5 and 7, the lengths of the two arrays that follow.
  EXPECT_THAT(CountTag(in.get(), kTiffTagDoublesCount), ElementsAre(5u));
  EXPECT_THAT(AnonymousArray<double>(in.get(), kTiffTagDoubles),
              ElementsAre(77.57575, 77.6, 123.25, 7.5, 98765.125));
  EXPECT_THAT(CountTag(in.get(), kTiffTagIntsCount), ElementsAre(7u));
  // The ints start with 2000, then width and height, then the four integers of kState.
  EXPECT_THAT(AnonymousArray<std::int32_t>(in.get(), kTiffTagInts),
              ElementsAre(2000, 640, 482, 16, 24, 320, 240));

  // And the tracker reads its own file back whole, with both lists.
  std::vector<std::uint8_t> image(640 * 482);
  std::int32_t readWidth = 0, readHeight = 0;
  // The library is loaded only here, after the checks above, so those checks ran on a libtiff that
  // had not been taught the private tags by this test.
  ASSERT_TRUE(tiff_.LoadTiffLibrary());
  ASSERT_TRUE(tiff_.ReadTiffImage(file, readWidth, readHeight, image.data(), 640, 482));
  EXPECT_EQ(readWidth, 640);
  EXPECT_EQ(readHeight, 482);
  EXPECT_EQ(image, pixels);
  EXPECT_THAT(tiff_.readInts(), ElementsAre(2000, 640, 482, 16, 24, 320, 240));
  EXPECT_THAT(tiff_.readDoubles(), ElementsAre(77.57575, 77.6, 123.25, 7.5, 98765.125));
}

// tiffdump shows the file as stored, with no libtiff tag table in between.
TEST_F(TiffClassTest, TiffdumpShowsThePrivateTagsWithTheirTypesAndValues) {
  // std::system returns nonzero when the shell finds no tiffdump, and then the test is skipped
  // rather than failed.
  if (std::system("command -v tiffdump >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "tiffdump (libtiff-tools) is not installed";
  }
  const std::string file = Path("dump.tif");
  WriteInChild(file, Pattern(640, 482), 640, 482);
  const std::string listing = Path("dump.txt");
  // Both paths are single-quoted for the shell, and stderr goes to the same listing.
  ASSERT_EQ(std::system(("tiffdump '" + file + "' > '" + listing + "' 2>&1").c_str()), 0);
  const std::string dump = test::ReadFileBytes(listing);
  // Each line has the form name (tag) TYPE (type code) count<values>; the width is stored as a
  // SHORT.
  EXPECT_THAT(dump, HasSubstr("ImageWidth (256) SHORT (3) 1<640>"));
  EXPECT_THAT(dump, HasSubstr("ImageLength (257) SHORT (3) 1<482>"));
  // Compression 5 is LZW and ResolutionUnit 3 is centimetres, matching what the first test reads
  // through libtiff.
  EXPECT_THAT(dump, HasSubstr("Compression (259) SHORT (3) 1<5>"));
  EXPECT_THAT(dump, HasSubstr("RowsPerStrip (278) SHORT (3) 1<4>"));
  EXPECT_THAT(dump, HasSubstr("StripOffsets (273) LONG (4) 121<"));
  EXPECT_THAT(dump, HasSubstr("ResolutionUnit (296) SHORT (3) 1<3>"));
  // The private tags have no names here: 65000 holds the count 5 of the doubles in 65002, and
  // 65003 holds the count 7 of the SLONG ints in 65004; tiffdump prints the doubles to about six
  // significant digits.
  EXPECT_THAT(dump, HasSubstr("65000 (0xfde8) LONG (4) 1<5>"));
  EXPECT_THAT(dump, HasSubstr("65002 (0xfdea) DOUBLE (12) 5<77.5757 77.6 123.25 7.5 98765.1>"));
  EXPECT_THAT(dump, HasSubstr("65003 (0xfdeb) LONG (4) 1<7>"));
  EXPECT_THAT(dump, HasSubstr("65004 (0xfdec) SLONG (9) 7<2000 640 482 16 24 320 240>"));
}

// The buffer is judged by its pixel count. A file of no more pixels than the buffer is read whole
// even when it is wider (40x10 is 400 pixels, which fits in 32x20 = 640). A larger file is cut to
// the smaller of each side (50x18 is 900 pixels, giving 32x18).
TEST_F(TiffClassTest, AFileLargerThanTheBufferIsCutToItAndASmallerOneFitsWhole) {
  struct Case {
    const char* name;
    std::int32_t fileWidthPix, fileHeightPix;
    std::int32_t limitWidthPix, limitHeightPix;
    std::int32_t readWidthPix, readHeightPix;
  };
  const Case cases[] = {
      {"wider and taller", 64, 48, 32, 20, 32, 20},
      {"taller only", 30, 50, 32, 20, 30, 20},
      {"wider only, more pixels", 50, 18, 32, 20, 32, 18},
      {"wider but fewer pixels", 40, 10, 32, 20, 40, 10},
      {"same size", 32, 20, 32, 20, 32, 20},
  };
  ASSERT_TRUE(tiff_.LoadTiffLibrary());
  for (const Case& c : cases) {
    const auto pixels = Pattern(c.fileWidthPix, c.fileHeightPix);
    const std::string file = Path("crop.tif");
    // Every case overwrites the same crop.tif.
    Write(file, pixels, c.fileWidthPix, c.fileHeightPix);
    // Exactly the buffer's size, so that AddressSanitizer sees any write past it.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(c.limitWidthPix) * c.limitHeightPix,
                                     0xEE);
    std::int32_t width = 0, height = 0;
    ASSERT_TRUE(
        tiff_.ReadTiffImage(file, width, height, buffer.data(), c.limitWidthPix, c.limitHeightPix))
        << c.name;
    EXPECT_EQ(width, c.readWidthPix) << c.name;
    EXPECT_EQ(height, c.readHeightPix) << c.name;
    const auto expected = Crop(pixels, c.fileWidthPix, c.readWidthPix, c.readHeightPix);
    // Only the first width * height bytes are compared, packed at the read width, not at the
    // buffer's limit width.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin())) << c.name;
  }
}

// These files are written with libtiff directly, not through TiffClass, so they can have formats
// TiffClass never writes.
TEST_F(TiffClassTest, ImagesOtherThanEightBitGreyAreRefusedAndTheBufferIsLeftAlone) {
  struct Case {
    const char* name;
    std::uint16_t bitsPerSample;
    std::uint16_t samplesPerPixel;
  };
  const Case cases[] = {{"16-bit grey", 16, 1}, {"1-bit", 1, 1}, {"8-bit RGB", 8, 3}};
  ASSERT_TRUE(tiff_.LoadTiffLibrary());
  for (const Case& c : cases) {
    const std::string file = Path("other.tif");
    {
      TiffFile out(TIFFOpen(file.c_str(), "w"));
      ASSERT_TRUE(out);
      TIFFSetField(out.get(), TIFFTAG_IMAGEWIDTH, 16u);
      TIFFSetField(out.get(), TIFFTAG_IMAGELENGTH, 4u);
      TIFFSetField(out.get(), TIFFTAG_BITSPERSAMPLE, c.bitsPerSample);
      TIFFSetField(out.get(), TIFFTAG_SAMPLESPERPIXEL, c.samplesPerPixel);
      TIFFSetField(out.get(), TIFFTAG_PHOTOMETRIC,
                   c.samplesPerPixel == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
      TIFFSetField(out.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      // 96 bytes covers the widest scanline of these cases: 48 bytes for 16 pixels of 3 samples,
      // and 32 bytes for 16-bit grey.
      std::vector<std::uint8_t> row(16 * 2 * 3, 0x55);
      for (std::uint32_t y = 0; y < 4; ++y) TIFFWriteScanline(out.get(), row.data(), y, 0);
    }
    std::vector<std::uint8_t> buffer(16 * 4, 0xEE);
    std::int32_t width = -1, height = -1;
    // TiffClass reports on stdout, and the message is compared exactly.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tiff_.ReadTiffImage(file, width, height, buffer.data(), 16, 4)) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unsupported TIFF image\n") << c.name;
    // Width and height start at -1, so these checks show that a refusal sets them to 0.
    EXPECT_EQ(width, 0) << c.name;
    EXPECT_EQ(height, 0) << c.name;
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(16 * 4, 0xEE)) << c.name;
  }
}

TEST_F(TiffClassTest, PrivateArraysAreCopiedByTheirOwnCountsNotByTheCountTags) {
  ASSERT_TRUE(tiff_.LoadTiffLibrary());  // this process's libtiff now knows the private tags
  const std::string file = Path("counts.tif");
  {
    TiffFile out(TIFFOpen(file.c_str(), "w"));
    ASSERT_TRUE(out);
    TIFFSetField(out.get(), TIFFTAG_IMAGEWIDTH, 4u);
    TIFFSetField(out.get(), TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(out.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(out.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    const double doubles[] = {1.5, 2.5};
    const std::int32_t ints[] = {-7};
    // The count tags claim 100000 values while the arrays hold 2 and 1, so a read that trusted the
    // count tags would copy far past the stored arrays.
    ASSERT_EQ(TIFFSetField(out.get(), kTiffTagDoublesCount, 100000u), 1);
    // The arrays are set in the count-and-pointer form; that TIFFSetField accepts them shows the
    // tags are registered in this process.
    ASSERT_EQ(TIFFSetField(out.get(), kTiffTagDoubles, 2u, doubles), 1);
    ASSERT_EQ(TIFFSetField(out.get(), kTiffTagIntsCount, 100000u), 1);
    ASSERT_EQ(TIFFSetField(out.get(), kTiffTagInts, 1u, ints), 1);
    std::uint8_t row[4] = {1, 2, 3, 4};
    TIFFWriteScanline(out.get(), row, 0, 0);
  }
  std::vector<std::uint8_t> buffer(4);
  std::int32_t width = 0, height = 0;
  ASSERT_TRUE(tiff_.ReadTiffImage(file, width, height, buffer.data(), 4, 1));
  EXPECT_THAT(tiff_.readDoubles(), ElementsAre(1.5, 2.5));
  EXPECT_THAT(tiff_.readInts(), ElementsAre(-7));
  EXPECT_THAT(buffer, ElementsAre(1, 2, 3, 4));
}

TEST_F(TiffClassTest, FailuresAreReportedAndNeverReadAsAnImage) {
  ASSERT_TRUE(tiff_.LoadTiffLibrary());
  const auto pixels = Pattern(64, 64);
  const std::string whole = Path("whole.tif");
  Write(whole, pixels, 64, 64);
  // The first strip's compressed data (right after the 8-byte header) made undecodable.
  std::string bytes = test::ReadFileBytes(whole);
  std::fill(bytes.begin() + 8, bytes.begin() + 40, '\xFF');
  const std::string corrupt = Path("corrupt.tif");
  test::WriteFileBytes(corrupt, bytes);
  // A missing file, a folder and a text file all fail at open, while the corrupt file opens but
  // fails to decode, so it gets the other message.
  std::filesystem::create_directory(Path("folder.tif"));
  test::WriteFileBytes(Path("text.tif"), "not a TIFF file at all");

  struct Case {
    std::string file;
    const char* report;
  };
  const Case cases[] = {{Path("missing.tif"), "Can't open TIFF file\n"},
                        {Path("folder.tif"), "Can't open TIFF file\n"},
                        {Path("text.tif"), "Can't open TIFF file\n"},
                        {corrupt, "Can't read TIFF image\n"}};
  // Removing libtiff's error handler keeps its own messages out of the run; only TiffClass's
  // stdout report is checked.
  TIFFSetErrorHandler(nullptr);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> buffer(64 * 64);
    std::int32_t width = -1, height = -1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tiff_.ReadTiffImage(c.file, width, height, buffer.data(), 64, 64)) << c.file;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report) << c.file;
    EXPECT_EQ(width, 0) << c.file;
    EXPECT_EQ(height, 0) << c.file;
  }
}

// The three library paths are an empty one, a bare name that is not found, and an absolute path
// that does not exist.
TEST_F(TiffClassTest, WithoutTheLibraryNothingIsWrittenOrRead) {
  for (const char* path : {"", "libNoSuchTiffLibrary.so", "/nonexistent/libtiff.so.6"}) {
    TiffClass tiff(path);
    EXPECT_FALSE(tiff.LoadTiffLibrary()) << path;
    EXPECT_FALSE(tiff.loaded()) << path;
    const auto pixels = Pattern(8, 8);
    const std::string file = Path("never.tif");
    // Without the library, writing and adding ints fail, closing still returns true, and no file
    // is created.
    EXPECT_FALSE(tiff.WriteTiffImage(file, pixels.data(), 8, 8, 1.0, 1.0)) << path;
    EXPECT_FALSE(tiff.AddTiffInts(1)) << path;
    EXPECT_TRUE(tiff.CloseTiffImage()) << path;
    EXPECT_FALSE(std::filesystem::exists(file)) << path;
  }
}

TEST_F(TiffClassTest, AFileThatCannotBeCreatedIsReportedAndTakesNoPrivateValues) {
  ASSERT_TRUE(tiff_.LoadTiffLibrary());
  // A regular file stands where a folder is expected, so creating plain/image.tif must fail.
  test::WriteFileBytes(Path("plain"), "a file where a folder is expected");
  const auto pixels = Pattern(8, 8);
  TIFFSetErrorHandler(nullptr);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(tiff_.WriteTiffImage(Path("plain/image.tif"), pixels.data(), 8, 8, 1.0, 1.0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Open file failed'\n");
  // After the failed open, private doubles are refused, and closing still returns true.
  EXPECT_FALSE(tiff_.AddTiffDoubles(1.0));
  EXPECT_TRUE(tiff_.CloseTiffImage());
}

TEST_F(TiffClassTest, AnImageFileThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_TRUE(tiff_.LoadTiffLibrary());
  // The size passed is one byte over kMaxTiffFileBytes, TiffClass's own limit.
  const auto paths = platform::testing::MakeHostilePaths(folder_.path(), "image", ".tif",
                                                         TiffClass::kMaxTiffFileBytes + 1);
  for (const platform::testing::HostilePath& hostile : paths) {
    std::vector<std::uint8_t> buffer(16, 0x42);
    std::int32_t width = -1, height = -1;
    bool read = true;
    testing::internal::CaptureStdout();
    // A read that does not return within five seconds fails the test instead of hanging it.
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] {
          read = tiff_.ReadTiffImage(hostile.path.string(), width, height, buffer.data(), 4, 4);
        },
        std::chrono::seconds(5), std::string("reading a TIFF image that is a ") + hostile.what));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't open TIFF file\n") << hostile.what;
    EXPECT_FALSE(read) << hostile.what;
    EXPECT_EQ(width, 0) << hostile.what;
    // The buffer keeps its 0x42 fill, so a refused path writes nothing into it.
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(16, 0x42)) << hostile.what;
  }
}

TEST_F(TiffClassTest, FuzzedFilesAreReadOrRefusedAndNeverWrittenPastTheBuffer) {
  ASSERT_TRUE(tiff_.LoadTiffLibrary());
  const std::string valid = Path("valid.tif");
  Write(valid, Pattern(12, 10), 12, 10);
  const std::string fuzzed = Path("fuzzed.tif");
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  testing::internal::CaptureStdout();
  // Mutations of one valid 12x10 file are each read into an exact-size buffer; the callback
  // returns a description of the first broken rule it sees, and an empty result means none was
  // found.
  const std::string found = platform::testing::RunMutationFuzz(
      {test::ReadFileBytes(valid)},
      [&](std::string_view input) {
        test::WriteFileBytes(fuzzed, std::string(input));
        // An exact-size buffer, so that a write past it is caught by AddressSanitizer.
        std::vector<std::uint8_t> buffer(12 * 10);
        std::int32_t width = -1, height = -1;
        const bool read = tiff_.ReadTiffImage(fuzzed, width, height, buffer.data(), 12, 10);
        tiff_.FreeReadLists();
        if (read && (width <= 0 || height <= 0 || width > 12 || height > 10)) {
          return "a size outside the buffer was read";
        }
        // A failed read must still leave the width and height at 0.
        if (!read && (width != 0 || height != 0)) return "a failed read gave a size";
        return "";
      },
      {.maxInputs = 10'000, .maxBytes = 8192});
  // The captured output is discarded; capturing only keeps the run quiet.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace vistrel
