// The Windows ANSI code page (Windows-1252), in which files written on Windows hold their text.
// Bytes 0x80..0x9F map to the table below, every other byte to its Latin-1 code point. The five
// bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// characters of the same number, so every byte string survives a round trip.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace platform {

// Code points of the bytes 0x80..0x9F.
inline constexpr std::array<char16_t, 32> kWindows1252HighBytes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code point of one Windows-1252 byte.
constexpr char32_t windows1252CodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kWindows1252HighBytes[byte - 0x80];
  return byte;
}

// The Windows-1252 byte of a code point; nullopt when the code page has none.
constexpr std::optional<unsigned char> windows1252Byte(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<unsigned char>(codePoint);
  }
  for (std::size_t i = 0; i < kWindows1252HighBytes.size(); ++i) {
    if (kWindows1252HighBytes[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

static_assert(windows1252CodePoint(0x80) == 0x20AC && windows1252CodePoint(0x9F) == 0x0178);
static_assert(windows1252Byte(0x20AC) == 0x80 && windows1252Byte(0x9D) == 0x9D);

}  // namespace platform
