// What a frame is built from, kept, so that a presenter can tell that the
// picture has not changed without building it: 32 KiB of text memory and the
// DAC are cheaper to compare than a million pixels.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc.h"
#include "platform/presenter.h"

namespace platform {

class FrameInputs {
 public:
  // Keeps `display` and says whether it shows anything else than the one
  // kept before (the first call always does).
  bool Changed(const DisplayState& display);

 private:
  struct Registers {
    std::uint16_t startAddress = 0;
    std::uint8_t presetRowScan = 0;
    bool nineDot = false;
    std::uint8_t panning = 0;
    std::array<std::uint8_t, 16> attributePalette{};
    bool blinkEnabled = false;
    std::uint16_t cursorLocation = 0;
    std::uint8_t cursorStart = 0;
    std::uint8_t cursorEnd = 0;
    bool blinkShown = false;   // phase of the 32-frame character blink
    bool cursorShown = false;  // phase of the 16-frame cursor blink
    bool operator==(const Registers&) const = default;
  };

  bool kept_ = false;
  Registers registers_;
  std::array<std::uint8_t, kTextMemoryBytes> text_{};
  std::array<std::uint8_t, 256 * 3> dac_{};
};

}  // namespace platform
