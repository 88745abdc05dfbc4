// The row searches for bright or dark pixels: the first (or last) match is found wherever it
// lies, in the whole blocks, in the last pixels of a row that a block does not fill, or nowhere;
// a row's dark pixels as bits and the tests for any dark pixel in a row or in a group of rows
// hold for rows of every length, every pixel read within the row; column minima hold for every
// column of rectangles of every width; the AVX2 and the portable code give the same results.
#include "PixelSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BothSimdPaths.h"
#include "SimdLevel.h"

namespace vistrel {
namespace {

class PixelSearchTest : public BothSimdPaths {};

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

// A row of n pixels in a buffer of its own size (the sanitizer build sees any read beyond it),
// light with dark pixels at the given positions.
std::vector<std::uint8_t> RowWithDarkPixels(int n, const std::vector<int>& dark) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(60 + (i * 37) % 190);
  for (const int k : dark) {
    if (k >= 0 && k < n) row[k] = static_cast<std::uint8_t>(k % 60);  // below the level 60
  }
  return row;
}

TEST_P(PixelSearchTest, DarkBitsAndAnyBelowFindEveryDarkPixelOfRowsOfEveryLength) {
  for (int n = 1; n <= 100; ++n) {
    // No dark pixel, one at each end, one in every block, runs across the 32-pixel words.
    const std::vector<std::vector<int>> patterns = {
        {}, {0}, {n - 1}, {n / 2}, {15, 16, 31, 32, 33, 63, 64, 65, 95}, {2, 3, 4, 5, n - 2}};
    for (const std::vector<int>& dark : patterns) {
      SCOPED_TRACE("row of " + std::to_string(n) + ", " + std::to_string(dark.size()) +
                   " dark pixels from " + (dark.empty() ? "none" : std::to_string(dark[0])));
      const std::vector<std::uint8_t> row = RowWithDarkPixels(n, dark);
      const int words = (n + 31) / 32;
      // One word more than needed, filled, to see that no word beyond the row is written.
      std::vector<std::uint32_t> bits(words + 1, 0xA5A5A5A5u);
      bool anyExpected = false;
      std::vector<std::uint32_t> expected(words, 0);
      for (int k = 0; k < n; ++k) {
        if (row[k] < 60) {
          expected[k / 32] |= 1u << (k % 32);
          anyExpected = true;
        }
      }
      EXPECT_EQ(DarkBits(row.data(), n, 60, bits.data()), anyExpected);
      for (int w = 0; w < words; ++w) EXPECT_EQ(bits[w], expected[w]) << "word " << w;
      EXPECT_EQ(bits[words], 0xA5A5A5A5u);
      EXPECT_EQ(AnyBelow(row.data(), n, 60), anyExpected);
    }
  }
}

TEST_P(PixelSearchTest, AnyBelowInRowsLooksAtEveryPixelOfEveryRowOfTheGroup) {
  // Rows of 100 pixels, one row after another, of which groups of rows and stretches of
  // columns are searched; one dark pixel placed anywhere in the image.
  constexpr int kWidth = 100;
  constexpr int kRows = 9;
  for (const int n : {1, 15, 16, 31, 32, 33, 64, 65, 90, 100}) {
    for (const int rows : {1, 2, 8}) {
      const int left = kWidth - n;  // the stretch ends at the image's last pixel
      for (int y = 0; y < kRows; ++y) {
        for (const int x : {left - 1, left, left + n / 2, kWidth - 1}) {
          if (x < 0) continue;
          SCOPED_TRACE(std::to_string(rows) + " rows of " + std::to_string(n) +
                       ", dark pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
          std::vector<std::uint8_t> image(kWidth * kRows, 200);
          image[y * kWidth + x] = 10;
          const bool inside = x >= left && y < rows;
          EXPECT_EQ(AnyBelowInRows(image.data() + left, kWidth, rows, n, 11), inside);
          EXPECT_FALSE(AnyBelowInRows(image.data() + left, kWidth, rows, n, 10));
        }
      }
    }
  }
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

MORVANE_BOTH_SIMD_PATHS(PixelSearchTest);

}  // namespace
}  // namespace vistrel
