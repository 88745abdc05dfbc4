// Byte-reversed copies: destination byte i := source byte count - 1 - i. The image exchange
// stores camera images turned by 180 degrees, so every copied image goes through one of them.
#pragma once

#include <cstddef>
#include <cstdint>

using CopyReversed = void (*)(const std::uint8_t* source, std::size_t count,
                              std::uint8_t* destination);

// 16 bytes at a time with SSE2 where it is built in, the rest one by one; any x86-64 runs it.
void copyReversedSse2(const std::uint8_t* source, std::size_t count, std::uint8_t* destination);

#if defined(__x86_64__) || defined(__i386__)
// 32 bytes at a time; only for processors with AVX2.
void copyReversedAvx2(const std::uint8_t* source, std::size_t count, std::uint8_t* destination);
#endif

// The fastest of the copies this processor runs.
CopyReversed fastestCopyReversed();
