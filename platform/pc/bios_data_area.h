// The BIOS data area at segment 0040h: 256 bytes of the PC's memory, readable
// by the programs through ReadMemory. What lives where is the BIOS's
// (bios/bios_data.h).
#pragma once

#include <array>
#include <cstdint>

namespace platform {

class BiosData {
 public:
  std::uint8_t* At(std::uint16_t offset) { return &bytes_[offset & 0xFF]; }
  std::uint8_t Byte(std::uint16_t offset) const { return bytes_[offset & 0xFF]; }
  void SetByte(std::uint16_t offset, std::uint8_t value) { bytes_[offset & 0xFF] = value; }
  std::uint16_t Word(std::uint16_t offset) const {
    return static_cast<std::uint16_t>(Byte(offset) | Byte(static_cast<std::uint16_t>(offset + 1))
                                                         << 8);
  }
  void SetWord(std::uint16_t offset, std::uint16_t value) {
    SetByte(offset, static_cast<std::uint8_t>(value));
    SetByte(static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
  }
  std::uint32_t Dword(std::uint16_t offset) const {
    return Word(offset) | static_cast<std::uint32_t>(Word(static_cast<std::uint16_t>(offset + 2)))
                              << 16;
  }
  void SetDword(std::uint16_t offset, std::uint32_t value) {
    SetWord(offset, static_cast<std::uint16_t>(value));
    SetWord(static_cast<std::uint16_t>(offset + 2), static_cast<std::uint16_t>(value >> 16));
  }

 private:
  std::array<std::uint8_t, 256> bytes_{};
};

}  // namespace platform
