// The diagnostic tool eyeproc over frames written by eyesim's frames tool: one CSV line per
// image with both eyes, the accuracy table when truth files lie beside the images, and clear
// failures for files it cannot read and options it does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FrameTruthRecord.h"
#include "HostileFiles.h"
#include "MutationFuzz.h"
#include "PgmImage.h"
#include "TempDataFolder.h"
#include "TiffClass.h"

namespace vistrel {
namespace {

namespace fs = std::filesystem;

// Runs a command line; returns its exit status.
int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  // A process that ends by a signal gives -1, which never equals an exit status the tests expect,
  // such as 0, 1 or 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Keeps every line as written, empty and "#" lines included, so the tests can find the accuracy
// table and count the CSV lines themselves.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// std::getline drops a trailing empty field: "a,b," gives only "a" and "b", and the extra push
// makes it three. This keeps a line at 17 fields when its last column is empty. An empty line
// gives no fields.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  if (!line.empty() && line.back() == ',') fields.push_back("");
  return fields;
}

// A number as eyeproc writes it, whatever the test's locale; NaN when it is none.
double Number(const std::string& text) {
  double value = std::nan("");
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text with anything after the number, such as "1.5x", or empty text gives NaN, so EXPECT_NEAR
  // fails on it rather than passing on a partial parse.
  if (error != std::errc() || end != text.data() + text.size()) return std::nan("");
  return value;
}

// Before each test, four frames of eyesim's "still" scenario are rendered into frames_, a folder
// under folder_. Each image has a .txt truth file beside it, which the tests read with
// ReadTruthBeside and copy beside their TIFF frames.
class EyeprocToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared so the frames come from eyesim's default camera (1280 x 960, as the tests below use
    // it), whatever the caller's environment holds.
    unsetenv("EYESIM_CAMERAS");
    frames_ = folder_ / "frames";
    // A fatal failure in SetUp skips the test body, so no test runs on frames that were not
    // written.
    ASSERT_EQ(
        RunCommand(std::string(EYESIM_FRAMES_PATH) + " --scenario still --count 4 --interval 33.3" +
                   " --out " + frames_.string() + " > /dev/null"),
        0);
  }
  // Gives " dir/frame_0000.pgm ... dir/frame_0003.pgm", each path with a leading space so the list
  // can be appended straight to a command line.
  std::string Images(const fs::path& dir) const {
    std::string list;
    for (int i = 0; i < 4; ++i)
      list += " " + (dir / ("frame_000" + std::to_string(i) + ".pgm")).string();
    return list;
  }

  test::TempDataFolder folder_;
  fs::path frames_;
};

TEST_F(EyeprocToolTest, PrintsBothEyesOfEveryImageAndTheAccuracyTable) {
  const fs::path out = folder_ / "out.csv";
  ASSERT_EQ(RunCommand(std::string(EYEPROC_PATH) + Images(frames_) + " > " + out.string()), 0);
  const std::vector<std::string> lines = Lines(out);
  // The header, the four image lines, then at least the accuracy table's first line.
  ASSERT_GE(lines.size(), 5u);
  // 17 fields: the file name, then 8 for each eye (a found flag at 1 and 9, and seven numbers
  // after each).
  EXPECT_EQ(Fields(lines[0]).size(), 17u);
  EXPECT_EQ(lines[0].substr(0, 16), "file,left_found,");
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(lines[i]);
    const std::vector<std::string> f = Fields(lines[i]);
    ASSERT_EQ(f.size(), 17u);
    EXPECT_EQ(f[0], (frames_ / ("frame_000" + std::to_string(i - 1) + ".pgm")).string());
    if (i == 1) continue;  // the first frame, found by the whole-image search
    // ASSERT rather than EXPECT, so a frame without an eye stops the test before empty fields are
    // compared as numbers.
    ASSERT_EQ(f[1], "1");
    ASSERT_EQ(f[9], "1");
    // Left eye (image right) against the truth file, within a pixel.
    const auto truth = ReadTruthBeside(f[0]);
    ASSERT_TRUE(truth.has_value());
    EXPECT_NEAR(Number(f[2]), truth->imageRight.pupilXPix, 1.0);
    EXPECT_NEAR(Number(f[3]), truth->imageRight.pupilYPix, 1.0);
    // The radius gets a wider tolerance than the positions.
    EXPECT_NEAR(Number(f[4]), truth->imageRight.pupilRadiusPix, 1.5);
    EXPECT_NEAR(Number(f[5]), truth->imageRight.glintXPix[0], 1.0);
    // The last column, 16, is the image-left eye's second glint y.
    EXPECT_NEAR(Number(f[16]), truth->imageLeft.glintYPix[1], 1.0);
  }
  // The table follows the four image lines directly.
  EXPECT_EQ(lines[5], "# accuracy against the ground truth, 4 frames (pixels)");
}

TEST_F(EyeprocToolTest, FramesOfAnotherSizeInTheSameRunAreFoundFromTheirFirstFrame) {
  // The fixture's 1280 x 960 frames, then a 640 x 480 camera's, then 1280 x 960 again, in one
  // run: both eyes are found in every frame, the first frame of each size within 1.5 pixels of
  // the truth (found by the whole-image search) and the others within a pixel.
  const fs::path small = folder_ / "small";
  const fs::path large = folder_ / "large";
  // --start 133.2 and, below, 266.4 are 4 and 8 times the 33.3 ms interval. The three groups
  // therefore go on along the scenario's timeline (0 to 99.9, 133.2 to 233.1 and 266.4 to 366.3
  // ms) rather than repeating its start.
  ASSERT_EQ(RunCommand(std::string(EYESIM_FRAMES_PATH) +
                       " --scenario still --camera 'Dragonfly2 VGA' --count 4 --interval 33.3" +
                       " --start 133.2 --out " + small.string() + " > /dev/null"),
            0);
  ASSERT_EQ(RunCommand(std::string(EYESIM_FRAMES_PATH) +
                       " --scenario still --count 4 --interval 33.3 --start 266.4 --out " +
                       large.string() + " > /dev/null"),
            0);
  const fs::path out = folder_ / "out.csv";
  ASSERT_EQ(RunCommand(std::string(EYEPROC_PATH) + Images(frames_) + Images(small) + Images(large) +
                       " > " + out.string()),
            0);
  const std::vector<std::string> lines = Lines(out);
  // One header line and 12 frame lines.
  ASSERT_GE(lines.size(), 13u);
  for (int i = 1; i <= 12; ++i) {
    SCOPED_TRACE(lines[i]);
    const std::vector<std::string> f = Fields(lines[i]);
    ASSERT_EQ(f.size(), 17u);
    ASSERT_EQ(f[1], "1");
    ASSERT_EQ(f[9], "1");
    const auto truth = ReadTruthBeside(f[0]);
    ASSERT_TRUE(truth.has_value());
    const double tolerance = (i - 1) % 4 == 0 ? 1.5 : 1.0;
    // Left eye (image right), then right eye (image left).
    EXPECT_NEAR(Number(f[2]), truth->imageRight.pupilXPix, tolerance);
    EXPECT_NEAR(Number(f[3]), truth->imageRight.pupilYPix, tolerance);
    EXPECT_NEAR(Number(f[10]), truth->imageLeft.pupilXPix, tolerance);
    EXPECT_NEAR(Number(f[11]), truth->imageLeft.pupilYPix, tolerance);
  }
}

TEST_F(EyeprocToolTest, WithoutTruthFilesThereIsNoTableAndUnreadableFilesAreNamed) {
  const fs::path bare = folder_ / "bare";
  fs::create_directories(bare);
  for (int i = 0; i < 4; ++i) {
    const std::string name = "frame_000" + std::to_string(i) + ".pgm";
    // Only the images are copied, not their .txt truth files, so eyeproc has no truth and prints
    // no table.
    fs::copy_file(frames_ / name, bare / name);
  }
  {
    // The inner block closes the stream, so "hello" is on disk before eyeproc reads the file.
    std::ofstream bad(bare / "not-an-image.pgm");
    bad << "hello";
  }
  const fs::path out = folder_ / "out.csv";
  const fs::path err = folder_ / "err.txt";
  // Exit status 1: an unreadable file is reported while the readable images are still processed.
  EXPECT_EQ(RunCommand(std::string(EYEPROC_PATH) + Images(bare) + " " +
                       (bare / "not-an-image.pgm").string() + " > " + out.string() + " 2> " +
                       err.string()),
            1);
  const std::vector<std::string> lines = Lines(out);
  EXPECT_EQ(lines.size(), 5u);  // header and four images, no table
  for (const std::string& line : lines) EXPECT_NE(line[0], '#');
  const std::vector<std::string> errors = Lines(err);
  ASSERT_EQ(errors.size(), 1u);
  // The message only has to contain the file name and the reason, not match a whole line.
  EXPECT_NE(errors[0].find("not-an-image.pgm: not a PGM image"), std::string::npos);
}

TEST_F(EyeprocToolTest, TiffFramesAreReadLikePgmFrames) {
  TiffClass tiff;
  // The test is skipped rather than failed when libtiff cannot be loaded.
  if (!tiff.LoadTiffLibrary()) GTEST_SKIP() << "libtiff is not installed";
  const fs::path tiffs = folder_ / "tiff";
  fs::create_directories(tiffs);
  std::string list;
  for (int i = 0; i < 4; ++i) {
    const std::string base = "frame_000" + std::to_string(i);
    GreyImage image;
    std::string error;
    // Each PGM frame is read back so that the same pixels can be written as a TIFF.
    ASSERT_TRUE(ReadPgm((frames_ / (base + ".pgm")).string(), image, error)) << error;
    const fs::path file = tiffs / (base + ".tif");
    ASSERT_TRUE(tiff.WriteTiffImage(file.string(), image.pixels.data(), image.widthPix,
                                    image.heightPix, 77.6, 77.6));
    tiff.CloseTiffImage();
    // The truth file goes beside the TIFF, which is what makes the table below appear.
    fs::copy_file(frames_ / (base + ".txt"), tiffs / (base + ".txt"));
    list += " " + file.string();
  }
  const fs::path out = folder_ / "out.csv";
  ASSERT_EQ(RunCommand(std::string(EYEPROC_PATH) + list + " > " + out.string()), 0);
  const std::vector<std::string> lines = Lines(out);
  ASSERT_GE(lines.size(), 5u);
  for (int i = 2; i <= 4; ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    ASSERT_EQ(f.size(), 17u);
    EXPECT_EQ(f[1], "1");
    EXPECT_EQ(f[9], "1");
  }
  EXPECT_EQ(lines[5], "# accuracy against the ground truth, 4 frames (pixels)");
}

TEST_F(EyeprocToolTest, BadOptionsAreRefused) {
  for (const char* args :
       {"--fov 82.5", "--fov 0x61", "--interval -3 a.pgm", "--speed 3 a.pgm", "",
        // Numbers that are no usable setting: NaN, infinities, overflowing exponents.
        "--fov nanx61 a.pgm", "--fov 82.5xinf a.pgm", "--fov 1e999x61 a.pgm",
        "--interval nan a.pgm", "--interval inf a.pgm", "--interval 1e400 a.pgm",
        // A field of view so small that a millimetre would span millions of pixels.
        "--fov 1e-6x1e-6 a.pgm", "--fov 82.5x0.5 a.pgm"}) {
    SCOPED_TRACE(args);
    // Exit status 2 marks a refused command line. It covers a --fov without a height, a zero, NaN,
    // infinite or overflowing size, a negative interval, an unknown option and no arguments at
    // all.
    EXPECT_EQ(RunCommand(std::string(EYEPROC_PATH) + " " + args + " > /dev/null 2>&1"), 2);
  }
}

TEST_F(EyeprocToolTest, AFolderOrAFileThatCannotBeReadIsNamedWithItsReasonAndTheRestIsProcessed) {
  const fs::path folder = folder_ / "a-folder.pgm";
  fs::create_directories(folder);
  platform::testing::MakeHostilePath(platform::testing::HostileKind::Fifo, folder_ / "fifo.pgm", 0);
  const fs::path out = folder_ / "out.csv";
  const fs::path err = folder_ / "err.txt";
  // `timeout` bounds the run: a reader stuck on the FIFO ends with 124.
  const int status =
      RunCommand("timeout 60 " + std::string(EYEPROC_PATH) + " " + folder.string() + " " +
                 (folder_ / "fifo.pgm").string() + " " + (folder_ / "missing.tif").string() +
                 Images(frames_) + " > " + out.string() + " 2> " + err.string());
  // ASSERT, so a timed-out run stops before its partial output is read.
  ASSERT_NE(status, 124) << "eyeproc did not end within 60 s";
  EXPECT_EQ(status, 1);
  const std::vector<std::string> lines = Lines(out);
  // Counts every line not starting with "#", so an empty line would also count and break the
  // expected 5.
  const auto csvLines = std::count_if(
      lines.begin(), lines.end(), [](const std::string& l) { return l.empty() || l[0] != '#'; });
  EXPECT_EQ(csvLines, 5) << "the header and the four images that could be read";
  // The four readable frames have truth files, so the table is printed despite the failures.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "# accuracy against the ground truth, 4 frames (pixels)"),
            lines.end());
  const std::vector<std::string> errors = Lines(err);
  // One error line per bad path, in the order the paths were given.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "eyeproc: " + folder.string() + ": it is a folder, not an image file");
  EXPECT_EQ(errors[1],
            "eyeproc: " + (folder_ / "fifo.pgm").string() + ": it is not a regular file");
  EXPECT_EQ(errors[2], "eyeproc: " + (folder_ / "missing.tif").string() + ": it does not exist");
}

TEST_F(EyeprocToolTest, FuzzedPgmFilesAreReadWholeOrRefusedWithTheirName) {
  const fs::path file = folder_ / "fuzzed.pgm";
  // Two valid seeds: a binary P5 of 6 x 4 with its 24 bytes after a comment, and an ASCII P2 of 3
  // x 2 with maximum 15 and its six values.
  const std::vector<std::string> seeds = {
      std::string("P5\n# a comment\n6 4\n255\n") + std::string(24, '\x80'),
      "P2\n3 2\n15\n0 1 2\n13 14 15\n"};
  // The check returns an empty string for an acceptable outcome and a description otherwise; the
  // test expects the fuzz run to report nothing.
  const std::string found = platform::testing::RunMutationFuzz(
      seeds,
      [&](std::string_view input) {
        test::WriteFileBytes(file, std::string(input));
        GreyImage image;
        std::string error;
        if (ReadPgm(file.string(), image, error)) {
          // An accepted image must have a positive size and exactly width times height pixels, for
          // example 6 x 4 = 24. The cast to size_t comes before the multiplication, so large sizes
          // do not overflow int.
          if (image.widthPix <= 0 || image.heightPix <= 0 ||
              image.pixels.size() != static_cast<std::size_t>(image.widthPix) * image.heightPix) {
            return std::string("an image whose size and pixels disagree");
          }
          return std::string();
        }
        // rfind with position 0 tests for a prefix: every refusal must begin with "path: ".
        if (error.rfind(file.string() + ": ", 0) != 0) return "an error without the file: " + error;
        return std::string();
      },
      {.maxInputs = 20'000, .maxBytes = 2048});
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace vistrel
