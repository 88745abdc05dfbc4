// The tracker's one clock: every frame time, time-out and statistic of Vistrel is taken from
// GetTimeMs. It runs on the monotonic clock that every process of the suite shares, so it never
// jumps with the wall clock and never wraps.
#pragma once

namespace vistrel {

// The current time in milliseconds (fractions included). With sinceStart false: on the
// monotonic time base (an arbitrary fixed point, the same in every process); with sinceStart
// true: the milliseconds since the clock's first use in this process, which happens during
// static initialisation, before any thread starts. Never fails, never blocks, never allocates;
// any thread.
double GetTimeMs(bool sinceStart);

}  // namespace vistrel
