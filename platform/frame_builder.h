// What the VGA puts on the monitor, pixel for pixel: text memory through the
// font, the attribute palette and the DAC, from the display start address and
// preset row scan, with panning, blink and the cursor. A pure function of the
// display state, shared by the window and the PNG export.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/font_psf.h"
#include "platform/presenter.h"
#include "platform/time.h"

namespace platform {

struct Frame {
  int width = 0;                      // 640 with 8-dot cells, 720 with 9-dot cells
  int height = 0;                     // pixel rows
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, row after row

  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline constexpr std::uint32_t kOpaque = 0xFF000000;

// The 8-bit form of a 6-bit DAC component, as the DAC's converter gives it.
constexpr std::uint8_t DacTo8Bit(std::uint8_t component) {
  const auto value = static_cast<std::uint8_t>(component & 0x3F);
  return static_cast<std::uint8_t>(value << 2 | value >> 4);
}

// Builds `lines` pixel rows from the top of the screen (kVisibleLines for
// the monitor; more for a picture of a tall canvas). Text memory wraps at
// 32 KiB. `display.textMemory` and `display.dac` must be set.
void BuildFrame(const DisplayState& display, const Font& font, Frame& frame,
                int lines = kVisibleLines);

}  // namespace platform
