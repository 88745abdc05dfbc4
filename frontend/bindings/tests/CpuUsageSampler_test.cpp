// Tests of the processor-share sampler: the first sample only sets the baseline, samples too
// close together repeat the last share, and a busy thread shows up in the next share.
#include "CpuUsageSampler.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

namespace ravix {
namespace {

TEST(CpuUsageSampler, TheFirstSampleIsOnlyABaselineAndABusyIntervalGivesAShare) {
  CpuUsageSampler sampler;
  EXPECT_EQ(sampler.sample(), -1) << "the first sample has nothing to compare with";
  EXPECT_EQ(sampler.sample(), -1) << "a sample within the minimum interval repeats the last";

  // Keep this thread busy for longer than the minimum interval.
  QElapsedTimer busy;
  busy.start();
  volatile unsigned sink = 0;
  while (busy.elapsed() <= CpuUsageSampler::kMinimumIntervalMs + 50) sink = sink + 1;
  const qint16 share = sampler.sample();
  EXPECT_GT(share, 0) << "one busy thread uses a share of the processors";
  EXPECT_LE(share, 100);
}

}  // namespace
}  // namespace ravix
