// This process's share of all processor time, for the hook thread's throttle: the processor time
// the process used since the previous sample, in percent of what all processors could have done
// in that time (so one busy thread on a four-core machine is 25).
//
// Threads: sample() may be called from any thread; while one caller is inside, another gets the
// last share at once.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <mutex>

namespace ravix {

class CpuUsageSampler {
 public:
  // Samples closer together than this return the last share.
  static constexpr qint64 kMinimumIntervalMs = 250;

  // The share of the newest sample, or of an earlier one when too little time passed or another
  // caller is inside; -1 until two samples exist (the first only sets the baseline).
  qint16 sample();

 private:
  std::atomic<int> busy_{0};
  std::atomic<qint16> share_{-1};
  qint64 lastProcessNs_ = 0;
  qint64 lastWallNs_ = 0;  // 0: no sample yet
};

}  // namespace ravix
