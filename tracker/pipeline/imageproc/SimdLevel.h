// Which vector instructions the image processor's inner loops use: AVX2 where the processor has
// it, otherwise the portable code (SSE2 on x86-64, plain C++ elsewhere). Both give identical
// results: the AVX2 loops do the same operations on more pixels or values at a time, so the
// choice changes only the speed. The level is detected once; MORVANE_SIMD=portable in the
// environment at start keeps the portable code (to compare the two on the same frames).
#pragma once

#include <atomic>

namespace vistrel {

enum class SimdLevel { kPortable, kAvx2 };

// The best level this processor supports.
SimdLevel DetectedSimdLevel();

namespace simd_detail {
extern std::atomic<bool> useAvx2;
}  // namespace simd_detail

// The level in use. Read on the frame thread for every row searched, so it is one relaxed load.
inline SimdLevel ActiveSimdLevel() {
  return simd_detail::useAvx2.load(std::memory_order_relaxed) ? SimdLevel::kAvx2
                                                              : SimdLevel::kPortable;
}
inline bool UseAvx2() { return simd_detail::useAvx2.load(std::memory_order_relaxed); }

// Chooses the level (tests, and the comparison of the two); a level the processor lacks falls
// back to the portable code. Call it while no frame is being processed. Returns the level now
// in use.
SimdLevel SetSimdLevel(SimdLevel level);

}  // namespace vistrel
