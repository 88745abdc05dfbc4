// One-byte switches that another process or a caller of the library wrote: the flags of the
// shared block, of the request box and of the frames handed in. Only 0 and 1 are values of a
// C++ bool; any other byte read as a bool is undefined, and a C client or a process writing the
// block may leave one there. So they are read as bytes: any non-zero byte is on.
#pragma once

#include <cstdint>

// Reads `flag` as one byte (atomically, relaxed: another process may write it meanwhile).
inline bool switchIsOn(const bool& flag) {
  return __atomic_load_n(reinterpret_cast<const std::uint8_t*>(&flag), __ATOMIC_RELAXED) != 0;
}
