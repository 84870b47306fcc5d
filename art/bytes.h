// Reading the numbers of file headers.
#pragma once

#include <cstdint>
#include <span>

namespace art {

using Bytes = std::span<const std::uint8_t>;

inline std::uint16_t Word(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t BigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Text colours 0-15 through the attribute controller's standard palette
// registers, as indices of a 64-entry DAC: 0-5, 14h, 7, 38h-3Fh.
inline constexpr std::uint8_t kTextColourDacIndex[16] = {0,    1,    2,    3,    4,    5,
                                                         0x14, 7,    0x38, 0x39, 0x3A, 0x3B,
                                                         0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace art
