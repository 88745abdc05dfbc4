// The tag that the tests of the calibration files write and read their files under (the file's
// first field, the tracker's record tag).
#pragma once

#include <cstdint>

inline constexpr std::int32_t kTag = 1017;
