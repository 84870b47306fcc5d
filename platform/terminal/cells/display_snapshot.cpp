#include "platform/terminal/cells/display_snapshot.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/terminal/cells/terminal_output.h"

namespace platform {

bool DisplaySnapshot::Take(const DisplayState& display) {
  if (!display.textMemory || !display.dac) return true;
  // The cells from the row shown first, wrapping round text memory once.
  const auto start = static_cast<std::uint16_t>(ShownStart(display));
  std::array<std::uint8_t, 2 * kCellsShown> text;
  const std::size_t from = 2 * std::size_t{start};
  const std::size_t first = std::min(text.size(), kTextMemoryBytes - from);
  std::memcpy(text.data(), display.textMemory + from, first);
  std::memcpy(text.data() + first, display.textMemory, text.size() - first);
  bool blinking = false;
  if (display.blinkEnabled) {
    for (std::size_t i = 1; i < text.size(); i += 2) blinking |= (text[i] & 0x80) != 0;
  }
  blinking_ = blinking;

  Registers registers;
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint8_t entry = display.attributePalette[i];
    registers.colours[4 * i] = entry;
    std::memcpy(&registers.colours[4 * i + 1], display.dac + 3 * entry, 3);
  }
  registers.start = start;
  registers.cursorLocation = display.cursorLocation;
  registers.cursorStart = display.cursorStart;
  registers.cursorEnd = display.cursorEnd;
  registers.rows = display.rows;
  registers.blinkEnabled = display.blinkEnabled;
  // The phase of the blink matters only where something blinks.
  registers.blinkOff = blinking && !BlinkShown(display.frameNumber);
  registers.vga = display.vga;

  if (known_ && registers == registers_ && text == text_) return false;
  known_ = true;
  text_ = text;
  registers_ = registers;
  return true;
}

std::uint64_t DisplaySnapshot::FramesAlike(std::uint64_t frameNumber) const {
  if (!blinking_) return std::numeric_limits<std::uint64_t>::max();
  return FramesUntilBlinkTurns(frameNumber);
}

}  // namespace platform
