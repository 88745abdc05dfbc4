// Tests of the processor-share sampler: the first sample only sets the baseline, samples too
// close together repeat the last share, and a busy thread shows up in the next share.
#include "CpuUsageSampler.h"

#include <gtest/gtest.h>

#include <ctime>

namespace ravix {
namespace {

TEST(CpuUsageSampler, TheFirstSampleIsOnlyABaselineAndABusyIntervalGivesAShare) {
  CpuUsageSampler sampler;
  EXPECT_EQ(sampler.sample(), -1) << "the first sample has nothing to compare with";
  EXPECT_EQ(sampler.sample(), -1) << "a sample within the minimum interval repeats the last";

  // Keep this thread busy for longer than the minimum interval, counted in the processor time
  // it got: on a busy machine the wall clock runs on while the thread waits for a processor, and
  // a wall-clock interval could hold too little of its work to show in a whole percent.
  const auto threadMs = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
  };
  const long long start = threadMs();
  volatile unsigned sink = 0;
  while (threadMs() - start <= CpuUsageSampler::kMinimumIntervalMs + 50) sink = sink + 1;
  const qint16 share = sampler.sample();
  EXPECT_GT(share, 0) << "one busy thread uses a share of the processors";
  EXPECT_LE(share, 100);
}

}  // namespace
}  // namespace ravix
