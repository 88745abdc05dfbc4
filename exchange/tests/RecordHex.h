// Records as hexadecimal text, byte for byte, as the exchange peer and the tests pass them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

inline std::string hexOfBytes(const void* data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<const unsigned char*>(data)[i];
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

template <typename Record>
std::string hexOf(const Record& record) {
  return hexOfBytes(&record, sizeof record);
}

// The record whose bytes `hex` gives; bytes the text does not reach stay 0.
template <typename Record>
Record recordFromHex(const std::string& hex) {
  Record record{};
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  for (std::size_t i = 0; i < sizeof(Record) && 2 * i + 1 < hex.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  }
  return record;
}
