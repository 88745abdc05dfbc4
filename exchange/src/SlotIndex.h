// Bringing an index from a caller or from shared memory into the range of a fixed array, so
// that no access leaves it whatever the sign or size of the index.
#pragma once

#include <cstdint>

// ((index mod count) + count) mod count: always in 0..count-1 (count > 0).
constexpr std::int32_t wrapIndex(std::int32_t index, std::int32_t count) {
  return ((index % count) + count) % count;
}

static_assert(wrapIndex(53, 50) == 3);
static_assert(wrapIndex(-1, 50) == 49);
static_assert(wrapIndex(INT32_MIN, 50) == 2);
static_assert(wrapIndex(INT32_MAX, 30) == 7);
