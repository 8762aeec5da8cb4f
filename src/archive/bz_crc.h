#pragma once
// The CRC bzip2 keeps per block: CRC-32 with polynomial 0x04c11db7, most significant bit first.
// Start from 0xffffffff and invert the result.

#include <array>
#include <cstdint>

namespace tarnvel {

inline constexpr std::array<uint32_t, 256> kBzCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    table[i] = crc;
  }
  return table;
}();

inline uint32_t UpdateBzCrc(uint32_t crc, int byte) {
  return (crc << 8) ^ kBzCrcTable[(crc >> 24) ^ static_cast<uint32_t>(byte)];
}

}  // namespace tarnvel
