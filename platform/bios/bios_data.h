// The BIOS data area at segment 0040h: the 256 bytes the BIOS keeps its state
// in, readable by the programs through ReadMemory.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

namespace bda {
inline constexpr std::uint16_t kKeyboardFlags = 0x17;   // shift, ctrl, alt, locks
inline constexpr std::uint16_t kKeyboardFlags2 = 0x18;  // lock keys held
inline constexpr std::uint16_t kKeyBufferHead = 0x1A;
inline constexpr std::uint16_t kKeyBufferTail = 0x1C;
inline constexpr std::uint16_t kKeyBufferStart = 0x1E;  // 16 words
inline constexpr std::uint16_t kKeyBufferEnd = 0x3E;
inline constexpr std::uint16_t kVideoMode = 0x49;
inline constexpr std::uint16_t kColumns = 0x4A;
inline constexpr std::uint16_t kPageSize = 0x4C;
inline constexpr std::uint16_t kCursorColumn = 0x50;  // page 0; the row follows
inline constexpr std::uint16_t kCursorRow = 0x51;
inline constexpr std::uint16_t kCursorEnd = 0x60;
inline constexpr std::uint16_t kCursorStart = 0x61;
inline constexpr std::uint16_t kActivePage = 0x62;
inline constexpr std::uint16_t kCrtcPort = 0x63;
inline constexpr std::uint16_t kTickCount = 0x6C;  // dword
inline constexpr std::uint16_t kMidnight = 0x70;
inline constexpr std::uint16_t kBreakFlag = 0x71;  // bit 7: Ctrl-Break seen
inline constexpr std::uint16_t kBufferStartPointer = 0x80;
inline constexpr std::uint16_t kBufferEndPointer = 0x82;
inline constexpr std::uint16_t kRowsMinusOne = 0x84;
inline constexpr std::uint16_t kCharacterHeight = 0x85;
}  // namespace bda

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
