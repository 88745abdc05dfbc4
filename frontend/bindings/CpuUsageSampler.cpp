// Process processor time against the capacity of every processor, from the kernel's clocks.
#include "CpuUsageSampler.h"

#include <time.h>

#include <algorithm>
#include <thread>

namespace ravix {
namespace {

// Nanoseconds on the given clock, or -1 when clock_gettime fails; sample() rejects that value.
qint64 clockNs(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) return -1;
  return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

qint16 CpuUsageSampler::sample() {
  // Only the caller that raised busy_ from 0 samples. Any other caller undoes its increment and
  // gets the last share, so the last* fields have one writer at a time.
  if (busy_.fetch_add(1) != 0) {
    busy_.fetch_sub(1);
    return share_.load();
  }
  const qint64 wallNs = clockNs(CLOCK_MONOTONIC);
  const qint64 processNs = clockNs(CLOCK_PROCESS_CPUTIME_ID);
  if (wallNs > 0 && processNs >= 0 &&
      (lastWallNs_ == 0 || wallNs - lastWallNs_ > kMinimumIntervalMs * 1'000'000)) {
    // The first accepted sample only sets the baseline, so share_ stays -1.
    if (lastWallNs_ != 0) {
      const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
      // Example: 500 ms between samples on 4 processors gives 2e9 ns of capacity; 5e8 ns of
      // process time makes 25.
      const double capacityNs = double(wallNs - lastWallNs_) * processors;
      share_ = static_cast<qint16>(double(processNs - lastProcessNs_) * 100.0 / capacityNs);
    }
    lastWallNs_ = wallNs;
    lastProcessNs_ = processNs;
  }
  busy_.fetch_sub(1);
  return share_.load();
}

}  // namespace ravix
