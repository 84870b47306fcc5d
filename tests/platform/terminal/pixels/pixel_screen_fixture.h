// A mode 3 screen with a picture in it and a font whose every glyph line
// differs, with the frame that a terminal should show, for the pixel tests.
#pragma once

#include "platform/frame/frame_builder.h"
#include "platform/terminal/pixels/pixel_picture.h"
#include "tests/support/mode_three.h"

namespace platform::testing {

inline Font PatternFont() {
  Font font;
  for (int code = 0; code < 256; ++code) {
    for (int line = 0; line < 16; ++line) {
      font.Glyph(code)[std::size_t(line)] = static_cast<std::uint8_t>(code * 37 + line * 11);
    }
  }
  return font;
}

struct PixelScreen : testsupport::ModeThree {
  Font font = PatternFont();

  PixelScreen() {
    display.cursorStart = 0x20;
    FillPicture(200);
  }

  // Scan line `line` of the canvas at the top, as the viewer scrolls.
  void ScrollTo(int line) {
    display.startAddress = static_cast<std::uint16_t>(line / 16 * 80);
    display.presetRowScan = static_cast<std::uint8_t>(line % 16);
  }

  // Every DAC entry at `step` 64ths of its value, as a fade passes.
  void Fade(int step, const std::array<std::uint8_t, 768>& full) {
    for (std::size_t i = 0; i < dac.size(); ++i) {
      dac[i] = static_cast<std::uint8_t>(full[i] * step / 64);
    }
  }

  // The frame as the terminal should show it in `area`.
  Frame Expected(const PixelArea& area, Smoothing smoothing) const {
    Frame built, stretched;
    BuildFrame(display, font, built);
    const int line = display.startAddress / 80 * 16 + display.presetRowScan;
    StretchFrame(built, area.width, area.lineHeight, smoothing, stretched, line);
    return stretched;
  }
};

}  // namespace platform::testing
