// What the VGA puts on the monitor, pixel for pixel: text memory through the
// font, the attribute palette and the DAC, from the display start address and
// preset row scan, with panning, blink and the cursor. A pure function of the
// display state, shared by the window and the PNG export.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/frame/font.h"
#include "platform/pc/presenter.h"
#include "platform/pc/time.h"

namespace platform {

struct Frame {
  int width = 0;                      // 640 with 8-dot cells, 720 with 9-dot cells
  int height = 0;                     // pixel rows
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, row after row

  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline constexpr std::uint32_t kOpaque = 0xFF000000;

inline constexpr int kFrameColumns = 80;

// What every line of a frame shares, worked out once per frame.
struct LineLook {
  std::array<std::uint32_t, 16> colours{};  // attribute colours through the palette and DAC
  int cellWidth = 9;
  int shift = 0;            // pixels the picture is panned left
  bool blinkShown = true;   // blinking characters in their shown phase
  bool cursorShown = true;  // the cursor on and in its shown phase
  std::uint32_t fontGeneration = 0;  // a program's font loaded or dropped
  bool operator==(const LineLook&) const = default;
};
LineLook LookOf(const DisplayState& display);

// Where a frame line reads text memory: the first cell of its character row
// and the glyph line (those past the font's height, up to 31, are blank lines
// of the VGA's 32-line slots).
struct LinePlace {
  std::uint16_t rowAddress = 0;
  int scanLine = 0;
  bool operator==(const LinePlace&) const = default;
};
LinePlace FirstLine(const DisplayState& display);
// `rowLines`: the scan lines of a character row, the font's height (16 in mode 3).
LinePlace NextLine(LinePlace place, int rowLines = kGlyphHeight);

// The cells a line shows: one more than the columns when it is panned.
inline int LineCells(const LineLook& look) {
  return kFrameColumns + (look.shift > 0 ? 1 : 0);
}

// What a line shows beyond its cells and the look: whether the cursor is
// drawn on it, and whether the blink phase hides characters on it.
bool CursorOnLine(const DisplayState& display, const LineLook& look, LinePlace place, int cells);
bool BlinkHidesOnLine(const DisplayState& display, const LineLook& look, LinePlace place,
                      int cells);

// The pixels of `cells` character cells of the line at `place`, unpanned:
// cellWidth pixels each, the picture's pixels starting at `out + look.shift`.
// 9-dot cells draw the font's 9-dot glyphs.
void BuildLine(const DisplayState& display, const Font& font, const LineLook& look, LinePlace place,
               int cells, std::uint32_t* out);

// Builds `lines` pixel rows from the top of the screen (kVisibleLines for
// the monitor; more for a picture of a tall canvas), character rows as high
// as the font's glyphs. Text memory wraps at 32 KiB. `display.textMemory` and
// `display.dac` must be set.
void BuildFrame(const DisplayState& display, const Font& font, Frame& frame,
                int lines = kVisibleLines);

}  // namespace platform
