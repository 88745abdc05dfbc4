// The row searches for bright or dark pixels: the first match is found wherever it lies, in the
// whole blocks of sixteen, in the last pixels of a row that a block does not fill, or nowhere.
#include "PixelSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistrel {
namespace {

TEST(PixelSearchTest, FirstMatchIsFoundAtEveryPositionOfRowsOfEveryLength) {
  for (const int n : {1, 5, 15, 16, 17, 30, 31, 32, 33, 47, 50}) {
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
    }
  }
}

TEST(PixelSearchTest, LevelsAreInclusiveAboveAndExclusiveBelow) {
  const std::vector<std::uint8_t> row(20, 128);
  EXPECT_EQ(FirstAtOrAbove(row.data(), 20, 128), 0);
  EXPECT_EQ(FirstAtOrAbove(row.data(), 20, 129), 20);
  EXPECT_EQ(FirstBelow(row.data(), 20, 128), 20);
  EXPECT_EQ(FirstBelow(row.data(), 20, 129), 0);
}

}  // namespace
}  // namespace vistrel
