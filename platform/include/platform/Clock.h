// The suite's one clock for time stamps and latencies: monotonic, in milliseconds, on the same
// time base in every process (CLOCK_MONOTONIC), so a time stamp written into the shared block by
// one process can be compared with nowMs() in another.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary fixed point (the machine's boot); never goes backwards.
// Thread-safe, never fails.
double nowMs();

// The same clock in whole nanoseconds.
std::int64_t nowNs();

}  // namespace platform
