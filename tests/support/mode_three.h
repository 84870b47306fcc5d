// Text memory, attribute palette and DAC as mode 3 sets them, built by hand:
// the display state for tests and benchmarks of what shows a screen (frames,
// terminal, window), which need no machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pc/display.h"

namespace testsupport {

// Attribute registers 00h-0Fh of mode 3: colour 6 is brown (DAC entry 14h),
// the bright colours are entries 38h-3Fh.
inline constexpr std::array<std::uint8_t, 16> kModeThreePalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

struct ModeThree {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(platform::kTextMemoryBytes);
  std::array<std::uint8_t, 768> dac{};
  platform::DisplayState display;

  ModeThree() {
    display.textMemory = memory.data();
    display.dac = dac.data();
    display.attributePalette = kModeThreePalette;
    Fade(63);
  }
  // The display points into the members.
  ModeThree(const ModeThree&) = delete;
  ModeThree& operator=(const ModeThree&) = delete;

  void Put(std::size_t cell, std::uint8_t character, std::uint8_t attribute) {
    memory[2 * cell] = character;
    memory[2 * cell + 1] = attribute;
  }

  // DAC entries 0-63 as the 64 EGA colours at step/63 of their brightness, as
  // a fade sets them: bits 2, 1, 0 give two thirds of red, green, blue, bits
  // 5, 4, 3 one third.
  void Fade(int step) {
    for (int i = 0; i < 64; ++i) {
      const auto level = [&](int high, int low) {
        return static_cast<std::uint8_t>(((i & high ? 42 : 0) + (i & low ? 21 : 0)) * step / 63);
      };
      dac[3 * i] = level(4, 32);
      dac[3 * i + 1] = level(2, 16);
      dac[3 * i + 2] = level(1, 8);
    }
  }

  // A picture in which every row differs and colours change every few cells.
  void FillPicture(int rows) {
    for (int cell = 0; cell < rows * 80; ++cell) {
      Put(cell, static_cast<std::uint8_t>(0xB0 + (cell / 80 + cell) % 40),
          static_cast<std::uint8_t>((cell / 80 % 7 + 1) << 4 | (cell / 6 % 15 + 1)));
    }
  }
};

}  // namespace testsupport
