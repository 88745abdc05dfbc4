// The tracker's system clock: the tracker's millisecond clock and a thread sleep.
#include "ProcessClock.h"

#include <chrono>
#include <thread>

#include "Clock.h"

namespace vistrel {

double SystemProcessClock::NowMs() { return GetTimeMs(false); }

void SystemProcessClock::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace vistrel
