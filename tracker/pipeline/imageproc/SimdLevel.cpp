// Detection and choice of the image processor's vector instruction level.
#include "SimdLevel.h"

#include <cstdlib>
#include <cstring>

namespace vistrel {
namespace {

// Detection needs GCC or Clang on x86-64; on any other build this returns false, so the portable
// code is always used there.
bool ProcessorHasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool InitialAvx2() {
  // Only the exact value portable has an effect: any other value, or no variable at all, leaves
  // the choice to what the processor reports.
  const char* forced = std::getenv("MORVANE_SIMD");
  if (forced != nullptr && std::strcmp(forced, "portable") == 0) return false;
  return ProcessorHasAvx2();
}

}  // namespace

namespace simd_detail {
// Set during static initialisation, before any frame, from the environment and the processor;
// SetSimdLevel overwrites it later.
std::atomic<bool> useAvx2{InitialAvx2()};
}  // namespace simd_detail

SimdLevel DetectedSimdLevel() {
  // The function-local static runs the detection once, on the first call, and every later call
  // reuses that answer.
  static const bool has = ProcessorHasAvx2();
  return has ? SimdLevel::kAvx2 : SimdLevel::kPortable;
}

SimdLevel SetSimdLevel(SimdLevel level) {
  // AVX2 is stored only when it is both asked for and detected: asking for kPortable, or for AVX2
  // on a processor without it, stores false.
  const bool avx2 = level == SimdLevel::kAvx2 && DetectedSimdLevel() == SimdLevel::kAvx2;
  simd_detail::useAvx2.store(avx2, std::memory_order_relaxed);
  return ActiveSimdLevel();
}

}  // namespace vistrel
