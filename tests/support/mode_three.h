// Text memory, attribute palette and DAC as mode 3 sets them, for the
// terminal output tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"

namespace platform::testing {

struct ModeThree {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(kTextMemoryBytes);
  std::array<std::uint8_t, 768> dac{};
  DisplayState display;

  ModeThree() {
    display.textMemory = memory.data();
    display.dac = dac.data();
    display.attributePalette = {0,    1,    2,    3,    4,    5,    0x14, 7,
                                0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    // The 64 EGA colours: bits 2, 1, 0 give two thirds of red, green, blue,
    // bits 5, 4, 3 one third.
    for (int i = 0; i < 64; ++i) {
      dac[3 * i] = static_cast<std::uint8_t>((i & 4 ? 42 : 0) + (i & 32 ? 21 : 0));
      dac[3 * i + 1] = static_cast<std::uint8_t>((i & 2 ? 42 : 0) + (i & 16 ? 21 : 0));
      dac[3 * i + 2] = static_cast<std::uint8_t>((i & 1 ? 42 : 0) + (i & 8 ? 21 : 0));
    }
  }

  void Put(int cell, std::uint8_t character, std::uint8_t attribute) {
    memory[2 * cell] = character;
    memory[2 * cell + 1] = attribute;
  }

  // A picture in which every row differs and colours change every few cells.
  void FillPicture(int rows) {
    for (int cell = 0; cell < rows * 80; ++cell) {
      Put(cell, static_cast<std::uint8_t>(0xB0 + (cell / 80 + cell) % 40),
          static_cast<std::uint8_t>((cell / 80 % 7 + 1) << 4 | (cell / 6 % 15 + 1)));
    }
  }

  // The 24-bit colour a PC text colour shows as, the way the screen model
  // writes it.
  std::string Rgb(int colour) const {
    const int entry = display.attributePalette[colour];
    auto scale = [](int c) { return std::to_string((c * 255 + 31) / 63); };
    return "rgb " + scale(dac[3 * entry]) + " " + scale(dac[3 * entry + 1]) + " " +
           scale(dac[3 * entry + 2]);
  }
};

}  // namespace platform::testing
