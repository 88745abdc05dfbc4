// A test fixture that runs its tests once with the portable code and once with the AVX2 code of
// the image processor (skipped where the processor has no AVX2), and puts the detected level back
// afterwards. Use with MORVANE_BOTH_SIMD_PATHS(<fixture>) to instantiate the two.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "SimdLevel.h"

namespace vistrel {

class BothSimdPaths : public ::testing::TestWithParam<SimdLevel> {
 protected:
  void SetUp() override {
    if (GetParam() == SimdLevel::kAvx2 && DetectedSimdLevel() != SimdLevel::kAvx2) {
      GTEST_SKIP() << "this processor has no AVX2";
    }
    SetSimdLevel(GetParam());
  }
  void TearDown() override { SetSimdLevel(DetectedSimdLevel()); }
};

inline std::string SimdPathName(const ::testing::TestParamInfo<SimdLevel>& level) {
  return level.param == SimdLevel::kAvx2 ? "Avx2" : "Portable";
}

}  // namespace vistrel

#define MORVANE_BOTH_SIMD_PATHS(fixture)                                                     \
  INSTANTIATE_TEST_SUITE_P(BothPaths, fixture,                                               \
                           ::testing::Values(::vistrel::SimdLevel::kPortable,                \
                                             ::vistrel::SimdLevel::kAvx2),                   \
                           ::vistrel::SimdPathName)
