/*
 * Takes a comparable snapshot of the display state and replaces the kept one only when the
 * registers, the text memory or the DAC differ.
 */
#include "platform/frame_inputs.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool FrameInputs::Changed(const DisplayState& display) {
  // Only the blink phases of the frame number go in, since the number itself would differ at each
  // frame: 0 to 7 compare equal, 8 flips the cursor phase.
  const Registers registers{
      display.startAddress,
      display.presetRowScan,
      display.nineDot,
      display.panning,
      display.attributePalette,
      display.blinkEnabled,
      display.cursorLocation,
      display.cursorStart,
      display.cursorEnd,
      display.frameNumber % 32 < 16,
      display.frameNumber % 16 < 8,
  };
  const bool same = kept_ && registers == registers_ &&
                    std::memcmp(text_.data(), display.textMemory, text_.size()) == 0 &&
                    std::memcmp(dac_.data(), display.dac, dac_.size()) == 0;
  if (same) return false;
  kept_ = true;
  registers_ = registers;
  std::copy_n(display.textMemory, text_.size(), text_.begin());
  std::copy_n(display.dac, dac_.size(), dac_.begin());
  return true;
}

}  // namespace platform
