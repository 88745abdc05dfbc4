// The scrambled form of a key name in the start-up file: each byte rotated by a position- and
// key-dependent count, no zero byte before the terminator, random filler after it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vistrel {

// Writes the scrambled key into buffer: with n = the key's length and c = (last byte + n) mod
// 256, byte i (i < n and i < buffer size) is b << s XOR b >> (8 - s) of the key's byte b taken
// as signed 8-bit, s = (c + i) mod 8, kept to 8 bits, and 1 where that gives 0; then a zero byte
// (at the last position when the key filled the buffer), then random bytes (std::rand) to the
// buffer's end.
void ScrambleStartupKey(std::string_view key, std::span<std::uint8_t> buffer);

}  // namespace vistrel
