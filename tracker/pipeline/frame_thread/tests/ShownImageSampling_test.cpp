// A sampling of the live image serves the frame thread only when its tables stay inside the
// camera image it is for: a row or column outside it would have the frame thread read past the
// frame.
#include "ShownImageSampling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vistrel {
namespace {

// A 2 x 2 area of an 8 x 4 image, its tables as given.
ShownImageSampling sampling(std::vector<std::int32_t> columns, std::vector<std::int32_t> rows) {
  ShownImageSampling s;
  s.imageWidthPix = 8;
  s.imageHeightPix = 4;
  s.areaWidthPix = 2;
  s.areaHeightPix = 2;
  s.imageColumn = std::move(columns);
  s.imageRow = std::move(rows);
  return s;
}

TEST(ShownImageSamplingTest, OnlyTablesInsideTheImageItIsForSampleIt) {
  const struct {
    const char* name;
    ShownImageSampling sampling;
    bool samples;
  } cases[] = {
      {"the image's corners", sampling({7, 0}, {0, 3}), true},
      {"a row below the image", sampling({7, 0}, {0, 4}), false},
      {"a row above the image", sampling({7, 0}, {-1, 3}), false},
      {"a column right of the image", sampling({8, 0}, {0, 3}), false},
      {"a column left of the image", sampling({7, -1}, {0, 3}), false},
      {"a row short", sampling({7, 0}, {0}), false},
      {"a column short", sampling({7}, {0, 3}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.sampling.Samples(8, 4), c.samples) << c.name;
  }
  EXPECT_FALSE(sampling({7, 0}, {0, 3}).Samples(16, 4)) << "another image size";
}

}  // namespace
}  // namespace vistrel
