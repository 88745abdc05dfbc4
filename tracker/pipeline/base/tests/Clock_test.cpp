// The tracker clock: time since start is measured from the clock's first use and follows the
// monotonic time base exactly.
#include "Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vistrel {
namespace {

TEST(ClockTest, TimeSinceStartIsTheMonotonicTimeLessAFixedStart) {
  const double before = GetTimeMs(false);
  const double sinceStart = GetTimeMs(true);
  const double after = GetTimeMs(false);
  EXPECT_GE(sinceStart, 0.0);
  const double startEarliest = before - sinceStart;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double later = GetTimeMs(true);
  // Loose bound: the machine is busy, but 20 ms of sleep can never read as less.
  EXPECT_GE(later - sinceStart, 19.0);
  const double start = GetTimeMs(false) - GetTimeMs(true);
  EXPECT_NEAR(start, startEarliest, (after - before) + 1.0);
}

}  // namespace
}  // namespace vistrel
