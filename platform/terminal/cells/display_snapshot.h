// What a text frame on the terminal is built from, kept from one frame to the
// next: text memory from the row shown first, the colours in use and the
// registers that place the cursor. A frame that shows the same as the last
// (a still screen, or a smooth scroll still within a row) need not be built
// again, so it costs a comparison.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/display.h"

namespace platform {

class DisplaySnapshot {
 public:
  // Takes the display's state; false when it is the same as the last taken.
  bool Take(const DisplayState& display);
  // The next Take counts as a change (the terminal has to be drawn anew).
  void Forget() { known_ = false; }
  // How many frames from `frameNumber` on show the same on the terminal as
  // the last taken if nothing else changes: until its blinking text turns,
  // else for ever.
  std::uint64_t FramesAlike(std::uint64_t frameNumber) const;

 private:
  static constexpr std::size_t kCellsShown = 25 * 80;
  struct Registers {
    std::array<std::uint8_t, 16 * 4> colours{};  // attribute register, DAC red, green, blue
    std::uint16_t start = 0;                     // in cells, the row shown first
    std::uint16_t cursorLocation = 0;
    std::uint8_t cursorStart = 0;
    std::uint8_t cursorEnd = 0;
    std::uint8_t rows = 0;
    bool blinkEnabled = false;
    bool blinkOff = false;
    bool vga = false;
    bool operator==(const Registers&) const = default;
  };

  bool known_ = false;
  std::array<std::uint8_t, 2 * kCellsShown> text_{};
  Registers registers_;
  bool blinking_ = false;  // blinking text among the cells shown
};

}  // namespace platform
