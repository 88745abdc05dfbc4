// Computes the absolute monotonic end point of a kernel-object wait.
#include "Deadline.h"

#include <cstdint>
#include <limits>

namespace platform::detail {

Deadline::Deadline(std::chrono::milliseconds timeout) {
  const std::int64_t timeoutMs = timeout.count() < 0 ? 0 : timeout.count();
  // A year is as good as forever, and keeps the sum below from overflowing.
  constexpr std::int64_t kForeverMs = std::int64_t{365} * 24 * 3600 * 1000;
  if (timeoutMs >= kForeverMs) {
    forever_ = true;
    return;
  }
  clock_gettime(CLOCK_MONOTONIC, &at_);
  at_.tv_sec += static_cast<time_t>(timeoutMs / 1000);
  at_.tv_nsec += static_cast<long>((timeoutMs % 1000) * 1'000'000);
  if (at_.tv_nsec >= 1'000'000'000) {
    at_.tv_sec += 1;
    at_.tv_nsec -= 1'000'000'000;
  }
}

}  // namespace platform::detail
