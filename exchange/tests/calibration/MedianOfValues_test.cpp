// Tests of the robust centre of a target's eye-vector samples.
#include "MedianOfValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MedianOfValuesTest, ReducesSamplesToTheOneThatSurvivesTheTrims) {
  struct Case {
    std::string name;
    std::vector<EyeVector> samples;
    EyeVector expected;
  } cases[] = {
      {"one sample", {{0.3, 0.4}}, {0.3, 0.4}},
      {"two samples: the first", {{0.3, 0.4}, {0.1, 0.2}}, {0.3, 0.4}},
      {"all equal", std::vector<EyeVector>(7, EyeVector{0.25, -0.5}), {0.25, -0.5}},
      // By y: (.9,.1) (.5,.5) (.2,.9); the highest y goes, then by x the lowest x goes.
      {"three samples", {{0.2, 0.9}, {0.9, 0.1}, {0.5, 0.5}}, {0.9, 0.1}},
      // A blink and a glance away do not reach the centre of a tight cluster.
      {"cluster with outliers",
       {{0.10, 0.20},
        {0.11, 0.21},
        {0.09, 0.19},
        {0.10, 0.21},
        {5.0, 5.0},
        {0.11, 0.20},
        {-4.0, 0.2},
        {0.10, 0.19},
        {0.09, 0.20}},
       {0.10, 0.20}},
  };
  for (Case& c : cases) {
    const EyeVector m = medianOfValues(c.samples);
    EXPECT_NEAR(m.x, c.expected.x, 0.011) << c.name;
    EXPECT_NEAR(m.y, c.expected.y, 0.011) << c.name;
  }
}

TEST(MedianOfValuesTest, NoSamplesGiveTheOrigin) {
  std::vector<EyeVector> none;
  const EyeVector m = medianOfValues(none);
  EXPECT_EQ(m.x, 0.0);
  EXPECT_EQ(m.y, 0.0);
}

}  // namespace
