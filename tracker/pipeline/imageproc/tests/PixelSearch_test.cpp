// The row searches for bright or dark pixels: the first (or last) match is found wherever it
// lies, in the whole blocks, in the last pixels of a row that a block does not fill, or nowhere;
// column minima hold for every column of rectangles of every width; the AVX2 and the portable
// code give the same results.
#include "PixelSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SimdLevel.h"

namespace vistrel {
namespace {

class PixelSearchTest : public ::testing::TestWithParam<SimdLevel> {
 protected:
  void SetUp() override {
    if (GetParam() == SimdLevel::kAvx2 && DetectedSimdLevel() != SimdLevel::kAvx2) {
      GTEST_SKIP() << "this processor has no AVX2";
    }
    SetSimdLevel(GetParam());
  }
  void TearDown() override { SetSimdLevel(DetectedSimdLevel()); }
};

TEST_P(PixelSearchTest, FirstAndLastMatchAreFoundAtEveryPositionOfRowsOfEveryLength) {
  for (const int n : {1, 5, 15, 16, 17, 30, 31, 32, 33, 47, 50, 63, 64, 65, 100}) {
    for (int k = -1; k < n; ++k) {  // -1: no match
      SCOPED_TRACE("row of " + std::to_string(n) + ", match at " + std::to_string(k));
      std::vector<std::uint8_t> bright(n, 100);
      std::vector<std::uint8_t> dark(n, 100);
      if (k >= 0) {
        bright[k] = 240;
        dark[k] = 20;
        // A second match further on must not hide the first.
        if (k + 3 < n) {
          bright[k + 3] = 250;
          dark[k + 3] = 10;
        }
      }
      const int expected = k >= 0 ? k : n;
      EXPECT_EQ(FirstAtOrAbove(bright.data(), n, 240), expected);
      EXPECT_EQ(FirstBelow(dark.data(), n, 21), expected);
      // The last bright pixel: the second match when there is one.
      const int last = k < 0 ? -1 : (k + 3 < n ? k + 3 : k);
      EXPECT_EQ(LastAtOrAbove(bright.data(), n, 240), last);
    }
  }
}

TEST_P(PixelSearchTest, LevelsAreInclusiveAboveAndExclusiveBelow) {
  const std::vector<std::uint8_t> row(40, 128);
  EXPECT_EQ(FirstAtOrAbove(row.data(), 40, 128), 0);
  EXPECT_EQ(FirstAtOrAbove(row.data(), 40, 129), 40);
  EXPECT_EQ(FirstBelow(row.data(), 40, 128), 40);
  EXPECT_EQ(FirstBelow(row.data(), 40, 129), 0);
  EXPECT_EQ(LastAtOrAbove(row.data(), 40, 128), 39);
  EXPECT_EQ(LastAtOrAbove(row.data(), 40, 129), -1);
}

TEST_P(PixelSearchTest, ColumnMinimaAreTheDarkestPixelOfEveryColumnOfRectanglesOfEveryWidth) {
  // A 100 x 7 image of varied pixels; rectangles of every width from every column.
  constexpr int kWidth = 100;
  constexpr int kHeight = 7;
  std::vector<std::uint8_t> image(kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) image[i] = static_cast<std::uint8_t>(37 * i % 251);
  for (int left = 0; left < 5; ++left) {
    for (int width = 1; left + width <= kWidth; ++width) {
      for (const int height : {0, 1, kHeight}) {
        SCOPED_TRACE("columns " + std::to_string(left) + " + " + std::to_string(width) +
                     ", rows " + std::to_string(height));
        std::vector<std::uint8_t> minima(width, 1);
        ColumnMinima(image.data() + left, kWidth, width, height, minima.data());
        for (int c = 0; c < width; ++c) {
          std::uint8_t expected = 255;
          for (int r = 0; r < height; ++r) {
            expected = std::min(expected, image[r * kWidth + left + c]);
          }
          ASSERT_EQ(minima[c], expected) << "column " << c;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, PixelSearchTest,
                         ::testing::Values(SimdLevel::kPortable, SimdLevel::kAvx2),
                         [](const ::testing::TestParamInfo<SimdLevel>& level) {
                           return level.param == SimdLevel::kAvx2 ? "Avx2" : "Portable";
                         });

}  // namespace
}  // namespace vistrel
