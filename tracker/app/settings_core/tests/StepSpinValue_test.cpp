// The up-down rule of the settings pages: grid snapping toward zero, the repeated step when a
// step left the value unchanged, the clamps, and the exact double arithmetic the pages rely on.
#include "StepSpinValue.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(StepSpinValueTest, StepsOnTheGridWithDoubleArithmeticAndClamps) {
  struct Case {
    const char* name;
    double value, min, max, step, resolution;
    int delta;
    double expected;  // compared exactly
  };
  const Case cases[] = {
      // 0.3 / 0.1 is 2.9999999999999996: snapped to 2, stepped to 3, and 3 x 0.1 is not 0.3.
      {"0.3 up gives 0.30000000000000004", 0.3, 0.2, 5.0, 0.1, 0.1, -1, 0.30000000000000004},
      {"0.30000000000000004 up gives 0.4", 0.30000000000000004, 0.2, 5.0, 0.1, 0.1, -1, 0.4},
      // 0.6 / 0.1 is 5.999999999999999: snapped to 5, so one step down lands on 4.
      {"0.6 down gives 0.4", 0.6, 0.2, 5.0, 0.1, 0.1, 1, 0.4},
      {"0.5 up gives 0.6", 0.5, 0.2, 5.0, 0.1, 0.1, -1, 0.6000000000000001},
      {"click delay 0.1 up by two grid steps", 0.1, 0.0, 1.0, 0.002, 0.001, -1,
       0.10200000000000001},
      {"off-grid value snaps toward zero first", 0.1057, 0.0, 1.0, 0.002, 0.001, -1, 0.107},
      {"at the maximum stays there", 5.0, 0.2, 5.0, 0.1, 0.1, -1, 5.0},
      {"at the minimum stays there", 0.2, 0.2, 5.0, 0.1, 0.1, 1, 0.2},
      {"integer at its maximum", 50, 5, 50, 1, 1, -1, 50},
      {"integer at its minimum", 5, 5, 50, 1, 1, 1, 5},
      {"integer up", 17, 5, 50, 1, 1, -1, 18},
      {"integer down", 17, 5, 50, 1, 1, 1, 16},
      {"a zero resolution counts as one", 7.9, 0, 100, 2, 0, -1, 9},
      {"a step below the resolution moves twice by nothing", 3, 0, 10, 0.5, 1, -1, 3},
      {"negative values snap toward zero", -1.5, -10, 10, 1, 1, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepSpinValue(c.value, c.min, c.max, c.step, c.resolution, c.delta), c.expected)
        << c.name;
  }
}

}  // namespace
}  // namespace vistrel
