// Key scrambling of the start-up file.
#include "ScrambleStartupKey.h"

#include <cstdlib>

namespace vistrel {

void ScrambleStartupKey(std::string_view key, std::span<std::uint8_t> buffer) {
  if (buffer.empty()) return;
  const std::size_t n = key.size();
  const unsigned last = n == 0 ? 0u : static_cast<unsigned char>(key.back());
  // For key "ab": n = 2, last = 98 and c = 100, so byte 0 uses s = 4 and 97 becomes (1552 ^ 6) &
  // 0xFF = 22.
  const unsigned c = (last + static_cast<unsigned>(n)) % 256;
  std::size_t i = 0;
  for (; i < n && i < buffer.size(); ++i) {
    const int s = static_cast<int>((c + i) % 8);
    const int b = static_cast<std::int8_t>(key[i]);
    const auto scrambled = static_cast<std::uint8_t>(((b << s) ^ (b >> (8 - s))) & 0xFF);
    // Mapping 0 to 1 keeps the first zero byte at the terminator.
    buffer[i] = scrambled == 0 ? 1 : scrambled;
  }
  // When the key is at least as long as the buffer, the terminator overwrites the last scrambled
  // byte, so a 6-byte key in 4 bytes keeps 3.
  const std::size_t terminator = i < buffer.size() ? i : buffer.size() - 1;
  buffer[terminator] = 0;
  for (std::size_t j = terminator + 1; j < buffer.size(); ++j) {
    buffer[j] = static_cast<std::uint8_t>(std::rand() & 0xFF);
  }
}

}  // namespace vistrel
