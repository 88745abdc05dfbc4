// How long a client of the calibration request box waits for the answer to one target: one and
// a half times the target's time, with a cap, because the target time comes from an option
// record that any program may write.
#pragma once

#include <chrono>
#include <cstdint>

// The longest a client waits for a target's answer: one and a half times 10 s, the longest target
// time the tracker's calibration settings offer. Without this cap a client whose option record
// holds a huge target time would hold the request box, and every other client out of it, for
// days.
inline constexpr std::chrono::milliseconds kLongestTargetAnswerWait{15000};

// One and a half times `durationMs`, truncated; 0 for a negative time, kLongestTargetAnswerWait
// at most (also for NaN). A longer target is answered with a failed request once that passed.
inline std::chrono::milliseconds targetAnswerWait(double durationMs) {
  const double waitMs = durationMs * 1.5;
  if (!(waitMs < static_cast<double>(kLongestTargetAnswerWait.count()))) {
    return kLongestTargetAnswerWait;
  }
  if (waitMs <= 0.0) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(static_cast<std::int64_t>(waitMs));
}
