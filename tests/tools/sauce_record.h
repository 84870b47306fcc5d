// A SAUCE record for test files: 128 bytes, no comments.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

inline std::string SauceRecordBytes(std::uint8_t dataType, std::uint8_t fileType,
                                    std::uint16_t tInfo1, std::uint8_t flags,
                                    std::uint32_t fileSize = 0) {
  std::string r = "SAUCE00" + std::string(35 + 20 + 20, ' ') + "20261225";
  for (int shift = 0; shift < 32; shift += 8) r += static_cast<char>(fileSize >> shift);
  r += static_cast<char>(dataType);
  r += static_cast<char>(fileType);
  r += static_cast<char>(tInfo1 & 0xFF);
  r += static_cast<char>(tInfo1 >> 8);
  r += std::string(6, '\0');  // TInfo2-4
  r += '\0';                  // no comments
  r += static_cast<char>(flags);
  r += std::string(22, '\0');
  return r;
}

}  // namespace tools
