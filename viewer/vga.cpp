// Ports and registers used here:
//   21h        primary interrupt controller mask
//   60h        keyboard controller data (latest scan code)
//   3C2h/3CCh  Miscellaneous Output write/read (bits 2-3: dot clock select)
//   3C4h       sequencer index/data as one word: 00h reset, 01h clocking mode
//   3C7h/3C8h  DAC read/write index, 3C9h DAC data (red, green, blue)
//   3D4h       CRTC index/data as one word: 08h preset row scan, 0Ch/0Dh start
//   3DAh       Input Status #1 (bit 0 display disabled, bit 3 vertical retrace)
//   0040h:0017h BIOS keyboard flag byte
#include "viewer/vga.h"

#include "platform/bios/bios.h"
#include "platform/pc/pc.h"
#include "viewer/console.h"

namespace viewer {

namespace {

constexpr std::uint16_t kInterruptMask = 0x21;
constexpr std::uint16_t kKeyboardData = 0x60;
constexpr std::uint16_t kMiscOutputWrite = 0x3C2;
constexpr std::uint16_t kMiscOutputRead = 0x3CC;
constexpr std::uint16_t kSequencer = 0x3C4;
constexpr std::uint16_t kDacReadIndex = 0x3C7;
constexpr std::uint16_t kDacWriteIndex = 0x3C8;
constexpr std::uint16_t kDacData = 0x3C9;
constexpr std::uint16_t kCrtc = 0x3D4;
constexpr std::uint16_t kInputStatus = 0x3DA;

constexpr std::uint8_t kDisplayDisabled = 0x01;
constexpr std::uint8_t kVerticalRetrace = 0x08;
constexpr std::uint8_t kClockSelect = 0x0C;
constexpr std::uint8_t kPanningRegister = 0x13;

void WriteIndexed(std::uint16_t port, std::uint8_t index, std::uint8_t value) {
  platform::OutWord(port, static_cast<std::uint16_t>(index | (value << 8)));
}

// The dot clock, the character clock and the panning that suits them. The
// clock is switched before the sequencer reset, the panning through the BIOS.
void SetCharacterClock(std::uint8_t clockSelect, std::uint8_t clockingMode, std::uint8_t panning) {
  const std::uint8_t misc = platform::InByte(kMiscOutputRead);
  platform::OutByte(kMiscOutputWrite,
                    static_cast<std::uint8_t>((misc & ~kClockSelect) | clockSelect));
  WriteIndexed(kSequencer, 0x00, 0x01);
  WriteIndexed(kSequencer, 0x01, clockingMode);
  WriteIndexed(kSequencer, 0x00, 0x03);
  platform::bios::SetPaletteRegister(kPanningRegister, panning);
}

}  // namespace

void CheckVga() {
  if (platform::bios::ReadDisplayCombination().status == 0x1A) return;
  DirectVideo = false;
  WriteText(ShortString{"W0w. Y0ur $ys+em is r3ally DWeMpy! G3t VGA."});
  WriteLine();
  EndProgram(1);
}

void SetStartAddress(std::uint16_t cell) {
  WriteIndexed(kCrtc, 0x0C, static_cast<std::uint8_t>(cell >> 8));
  WriteIndexed(kCrtc, 0x0D, static_cast<std::uint8_t>(cell & 0xFF));
}

void SetPresetRowScan(std::uint8_t lines) {
  WriteIndexed(kCrtc, 0x08, lines);
}

void ShowScanLine(std::uint16_t position) {
  SetPresetRowScan(static_cast<std::uint8_t>(position % 16));
  SetStartAddress(static_cast<std::uint16_t>(position / 16 * 80));
}

void WaitVerticalRetrace() {
  while ((platform::InByte(kInputStatus) & kVerticalRetrace) == 0) {
  }
  while ((platform::InByte(kInputStatus) & kVerticalRetrace) != 0) {
  }
}

void WaitHorizontalPeriod() {
  while ((platform::InByte(kInputStatus) & kDisplayDisabled) != 0) {
  }
  while ((platform::InByte(kInputStatus) & kDisplayDisabled) == 0) {
  }
}

void ReadDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  platform::OutByte(kDacReadIndex, index);
  red = platform::InByte(kDacData);
  green = platform::InByte(kDacData);
  blue = platform::InByte(kDacData);
}

void WriteDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  platform::OutByte(kDacWriteIndex, index);
  platform::OutByte(kDacData, red);
  platform::OutByte(kDacData, green);
  platform::OutByte(kDacData, blue);
}

// Clock 0 (25.175 MHz) and 8-dot characters: 640 pixels a line, no gap
// between the block characters of adjacent cells.
void SetEightDotMode() {
  SetCharacterClock(0x00, 0x01, 0x00);
}

// Clock 1 (28.322 MHz), 9-dot characters and panning 8: the mode 3 values.
void SetNineDotMode() {
  SetCharacterClock(0x04, 0x00, 0x08);
}

void ShowCursor() {
  platform::bios::SetCursorShape(0x06, 0x07);
}

// Bit 5 of the start value switches the cursor off.
void HideCursor() {
  platform::bios::SetCursorShape(0x20, 0x20);
}

void MaskInterrupts() {
  platform::OutByte(kInterruptMask, 0xFF);
}

void UnmaskInterrupts() {
  platform::OutByte(kInterruptMask, 0x00);
}

std::uint8_t ReadScanCode() {
  return platform::InByte(kKeyboardData);
}

// Also switches off the lock toggles: releases during a viewing were never seen.
void ClearShiftFlags() {
  platform::WriteMemory(0x0040, 0x0017, 0x00);
}

}  // namespace viewer
