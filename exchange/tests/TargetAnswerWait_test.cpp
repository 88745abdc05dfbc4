// A client's wait for a target's answer follows the target time, within its cap.
#include "TargetAnswerWait.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TargetAnswerWaitTest, IsOneAndAHalfTargetTimesAtMostTheCap) {
  const struct {
    double durationMs;
    long long waitMs;
  } cases[] = {
      {1000.0, 1500},                                     // the usual second
      {333.0, 499},                                       // truncated
      {10000.0, 15000},                                   // the longest target of the settings
      {10001.0, 15000},                                   // beyond it: capped
      {1e12, 15000},                                      // a hostile option record
      {std::numeric_limits<double>::infinity(), 15000},   //
      {std::numeric_limits<double>::quiet_NaN(), 15000},  //
      {0.0, 0},                                           //
      {-500.0, 0},                                        //
      {-std::numeric_limits<double>::infinity(), 0},      //
  };
  for (const auto& c : cases) {
    EXPECT_EQ(targetAnswerWait(c.durationMs).count(), c.waitMs) << "duration " << c.durationMs;
  }
}

}  // namespace
