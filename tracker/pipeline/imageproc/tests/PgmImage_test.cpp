// Reading portable grey maps: what a header says is what is read (comments, plain numbers, a
// header longer than the first bytes read), and every file that is not an 8-bit grey image whole
// is refused with its problem named, leaving the image empty.
#include "PgmImage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempDataFolder.h"

namespace vistrel {
namespace {

struct PgmCase {
  const char* what;
  std::string bytes;
  // Read: the size and pixels; refused: empty pixels and the problem's text.
  int widthPix = 0;
  int heightPix = 0;
  PixelBuffer pixels;
  const char* problem = "";
};

// A header whose first `at` bytes are "P5\n#..." (a comment), followed by `rest`.
std::string CommentUntil(std::size_t at, const std::string& rest) {
  return "P5\n#" + std::string(at - 5, 'c') + "\n" + rest;
}

std::vector<PgmCase> Cases() {
  const std::string p2WithMaxCut = "P2\n#" + std::string(4096 - 11, 'c') + "\n2 1\n255\n200 7\n";
  return {
      {"binary", "P5\n2 2\n255\n\x01\x02\x03\xff", 2, 2, {1, 2, 3, 255}},
      // The next frames begin with the header read before (read in one call), or nearly.
      {"the header before, other pixels", "P5\n2 2\n255\n\x04\x05\x06\x07", 2, 2, {4, 5, 6, 7}},
      {"the header before, more bytes after the pixels", "P5\n2 2\n255\n\x08\x09\x0a\x0bzz", 2,
       2, {8, 9, 10, 11}},
      {"the header before, a pixel short",
       "P5\n2 2\n255\n\x01\x02\x03",
       0,
       0,
       {},
       "shorter than its header says"},
      {"binary again", "P5\n2 2\n255\n\x01\x02\x03\xff", 2, 2, {1, 2, 3, 255}},
      {"a header of the same length, another size", "P5\n4 1\n255\n\x0c\x0d\x0e\x0f", 4, 1,
       {12, 13, 14, 15}},
      {"the same size, another maximum value", "P5\n4 1\n254\n\x0c\x0d\x0e\x0f", 4, 1,
       {12, 13, 14, 15}},
      {"comments between the numbers",
       "P5 # size\n# one more\n3# w\n1 255\n\x0a\x20\x0d",
       3,
       1,
       {10, 32, 13}},
      {"a white space byte as the first pixel", "P5\n2 1\n255\n\n\t", 2, 1, {10, 9}},
      {"plain numbers", "P2\n3 2\n15\n0 1 2\n13 14 15\n", 3, 2, {0, 1, 2, 13, 14, 15}},
      {"a comment longer than the first bytes read",
       CommentUntil(10000, "3 1\n255\nabc"),
       3,
       1,
       {'a', 'b', 'c'}},
      {"the width cut by the first bytes read",
       CommentUntil(4094, "1280 1\n255\n") + std::string(1280, '\x11'), 1280, 1,
       PixelBuffer(1280, 0x11)},
      // Read as 25, the maximum value would refuse the pixel 200.
      {"the maximum value cut by the first bytes read", p2WithMaxCut, 2, 1, {200, 7}},
      {"a file shorter than its pixels",
       "P5\n2 2\n255\n\x01\x02\x03",
       0,
       0,
       {},
       "shorter than its header says"},
      {"a header alone", "P5\n2 2\n255", 0, 0, {}, "shorter than its header says"},
      {"another format", "P6\n1 1\n255\nabc", 0, 0, {}, "not a PGM image (P5 or P2)"},
      {"an empty file", "", 0, 0, {}, "not a PGM image (P5 or P2)"},
      {"a letter for a number", "P5\n2 x\n255\n\x01\x02", 0, 0, {}, "damaged PGM header"},
      {"a number past any size", "P5\n99999999999 1\n255\n\x01", 0, 0, {}, "damaged PGM header"},
      {"no maximum value", "P5\n2 1\n", 0, 0, {}, "damaged PGM header"},
      {"a maximum value of 0", "P5\n1 1\n0\n\x00", 0, 0, {}, "damaged PGM header"},
      {"16-bit",
       "P5\n2 1\n65535\n\x01\x02\x03\x04",
       0,
       0,
       {},
       "maximum value 65535: only 8-bit grey images"},
      {"no width", "P5\n0 2\n255\n", 0, 0, {}, "bad image size"},
      {"more pixels than any image", "P5\n100000 100000\n255\n", 0, 0, {}, "bad image size"},
      {"a plain pixel above the maximum",
       "P2\n2 1\n15\n3 16\n",
       0,
       0,
       {},
       "short or damaged pixel data"},
      {"a plain image short of numbers",
       "P2\n3 1\n255\n1 2\n",
       0,
       0,
       {},
       "short or damaged pixel data"},
  };
}

TEST(PgmImage, ReadsWhatTheHeaderSaysOrNamesTheProblemAndLeavesTheImageEmpty) {
  test::TempDataFolder folder;
  const std::string file = (folder / "image.pgm").string();
  // One image for every case, as eyeproc reads its frames: nothing of a case before may show.
  GreyImage image;
  for (const PgmCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    test::WriteFileBytes(file, c.bytes);
    std::string error;
    const bool read = ReadPgm(file, image, error);
    EXPECT_EQ(read, *c.problem == '\0') << error;
    EXPECT_EQ(image.widthPix, c.widthPix);
    EXPECT_EQ(image.heightPix, c.heightPix);
    EXPECT_EQ(image.pixels, c.pixels);
    if (*c.problem != '\0') {
      EXPECT_EQ(error.rfind(file + ": " + c.problem, 0), 0u) << error;
    }
  }
}

// A frame cut after eyeproc opened it and took its size, as when another program rewrites the
// frame meanwhile: refused as short, with the file named, and the process goes on (a frame read
// from a mapping of the file would end it with SIGBUS here).
TEST(PgmImage, AFileCutAfterItWasOpenedIsRefusedAsShort) {
  test::TempDataFolder folder;
  const std::string file = (folder / "frame.pgm").string();
  const std::string header = "P5\n64 64\n255\n";
  test::WriteFileBytes(file, header + std::string(64 * 64, '\x40'));
  const platform::RegularFile opened = platform::RegularFile::open(file, kMaxPgmFileBytes);
  ASSERT_TRUE(opened);
  ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(header.size() + 100)), 0);
  GreyImage image;
  std::string error;
  EXPECT_FALSE(ReadPgm(file, opened, image, error));
  EXPECT_EQ(error, file + ": shorter than its header says");
  EXPECT_TRUE(image.pixels.empty());
}

}  // namespace
}  // namespace vistrel
