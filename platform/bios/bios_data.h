// What the BIOS keeps where in its data area at segment 0040h (the memory
// itself is the PC's: pc/bios_data_area.h).
#pragma once

#include <cstdint>

#include "platform/pc/bios_data_area.h"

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
inline constexpr std::uint16_t kKeyboardFlags3 = 0x96;
inline constexpr std::uint8_t kLastWasE0 = 0x02;  // in kKeyboardFlags3
}  // namespace bda

}  // namespace platform
