// The scroll-speed editor's choice of a stored speed and the timer interval of each speed.
#include "ScrollSpeedChoice.h"

#include <gtest/gtest.h>

#include <limits>

namespace ravix {
namespace {

TEST(ScrollSpeedChoice, OnlyAWholeSpeedFromOneToTenHasItsOwnOption) {
  const struct {
    double stored;
    const char* shown;
  } cases[] = {{3, "3"},   {1, "1"},   {10, "10"}, {3.0000001, "6"},
               {2.5, "6"}, {12, "6"},  {0, "6"},   {-3, "6"},
               {std::numeric_limits<double>::quiet_NaN(), "6"}};
  for (const auto& c : cases) {
    // The default 2.5 is not a whole speed, so every case's default falls back to the fixed index
    // 5, option "6", and each value off the list starts there too.
    const EditorChoice choice = scrollSpeedChoice(c.stored, 2.5);
    ASSERT_EQ(choice.options.size(), 10);
    EXPECT_EQ(choice.options.value(choice.currentIndex), QString(c.shown)) << c.stored;
    EXPECT_EQ(choice.options.value(choice.defaultIndex), "6") << "a default off the list";
  }
  // With a default of 3 on the list, a stored 12 falls back to the default's option "3", not to
  // "6".
  const EditorChoice choice = scrollSpeedChoice(12, 3);
  EXPECT_EQ(choice.options.value(choice.defaultIndex), "3");
  EXPECT_EQ(choice.options.value(choice.currentIndex), "3");
}

TEST(ScrollSpeedChoice, EachSpeedSetsItsTimerInterval) {
  // Between speeds 3 and 7 the line is 15 - 3.5 * (speed - 3): 4, 5 and 6 give 11.5, 8 and 4.5,
  // truncated to 11, 8 and 4.
  const int expectedMs[] = {15, 15, 15, 11, 8, 4, 1, 1, 1, 1};
  for (int speed = 1; speed <= 10; ++speed) {
    EXPECT_EQ(scrollTimerIntervalMs(speed), expectedMs[speed - 1]) << speed;
  }
}

}  // namespace
}  // namespace ravix
