// The viewer's direct access to the VGA, the keyboard controller and the
// interrupt controller. Each operation is a handful of port or BIOS accesses
// and keeps no state.
#pragma once

#include <cstdint>

namespace viewer {

void CheckVga();
void SetStartAddress(std::uint16_t cell);
void SetPresetRowScan(std::uint8_t lines);
void ShowScanLine(std::uint16_t position);
void WaitVerticalRetrace();
void WaitHorizontalPeriod();
void ReadDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
void WriteDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void SetEightDotMode();
void SetNineDotMode();
void ShowCursor();
void HideCursor();
void MaskInterrupts();
void UnmaskInterrupts();
std::uint8_t ReadScanCode();
void ClearShiftFlags();

}  // namespace viewer
