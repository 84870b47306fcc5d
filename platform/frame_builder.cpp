#include "platform/frame_builder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {
namespace {

constexpr int kColumns = 80;
constexpr std::uint16_t kCellMask = 0x3FFF;  // 16384 cells in 32 KiB
constexpr int kScanCounterMask = 0x1F;       // the row scan counter is 5 bits
constexpr int kMaxScanLine = kGlyphHeight - 1;
constexpr std::uint8_t kCursorOff = 0x20;
constexpr int kBlinkCycle = 32;   // characters: 16 frames shown, 16 hidden
constexpr int kCursorCycle = 16;  // cursor: 8 frames shown, 8 hidden

// For each glyph row byte, all-ones words where its pixels are set, so a
// cell row is eight selects without a branch.
using PixelMasks = std::array<std::array<std::uint32_t, 8>, 256>;
constexpr PixelMasks MakePixelMasks() {
  PixelMasks masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) masks[bits][x] = (bits & (0x80 >> x)) ? 0xFFFFFFFFu : 0u;
  }
  return masks;
}
constexpr PixelMasks kPixelMasks = MakePixelMasks();

std::array<std::uint32_t, 16> TextColours(const DisplayState& display) {
  std::array<std::uint32_t, 16> colours{};
  for (int colour = 0; colour < 16; ++colour) {
    const std::uint8_t* entry = display.dac + 3 * (display.attributePalette[colour] & 0x3F);
    colours[colour] = kOpaque | std::uint32_t{DacTo8Bit(entry[0])} << 16 |
                      std::uint32_t{DacTo8Bit(entry[1])} << 8 | DacTo8Bit(entry[2]);
  }
  return colours;
}

// Pixels the picture moves left: 8-dot cells take 0-7; 9-dot cells count
// 8, 0, 1 ... 7 as no shift up to eight.
int PanningShift(const DisplayState& display) {
  if (!display.nineDot) return display.panning & 7;
  return display.panning >= 8 ? 0 : display.panning + 1;
}

struct LineContext {
  const DisplayState& display;
  const Font& font;
  const std::array<std::uint32_t, 16>& colours;
  int cellWidth;
  bool blinkShown;
  bool cursorShown;
};

// One pixel row of `cells` character cells from `rowAddress`, glyph line
// `scanLine` (16-31 are blank lines of the VGA's 32-line character slots).
void BuildLine(const LineContext& context, std::uint16_t rowAddress, int scanLine, int cells,
               std::uint32_t* out) {
  const DisplayState& display = context.display;
  const bool cursorLine = context.cursorShown && scanLine >= (display.cursorStart & 0x1F) &&
                          scanLine <= (display.cursorEnd & 0x1F);
  for (int column = 0; column < cells; ++column) {
    const auto address = static_cast<std::uint16_t>((rowAddress + column) & kCellMask);
    const std::uint8_t code = display.textMemory[2 * address];
    const std::uint8_t attribute = display.textMemory[2 * address + 1];
    std::uint32_t foreground = context.colours[attribute & 0x0F];
    std::uint32_t background;
    std::uint8_t bits = scanLine <= kMaxScanLine ? context.font.glyphs[code][scanLine] : 0;
    if (display.blinkEnabled) {
      background = context.colours[(attribute >> 4) & 0x07];
      if ((attribute & 0x80) && !context.blinkShown) bits = 0;
    } else {
      background = context.colours[attribute >> 4];
    }
    const bool cursorHere = cursorLine && address == (display.cursorLocation & kCellMask);
    if (cursorHere) bits = 0xFF;
    const std::uint32_t difference = foreground ^ background;
    const auto& masks = kPixelMasks[bits];
    for (int x = 0; x < 8; ++x) out[x] = background ^ (difference & masks[x]);
    if (context.cellWidth == 9) {
      // Line graphics: the box-drawing codes C0h-DFh carry their eighth
      // column on into the ninth so that lines join; the cursor spans all nine.
      const bool extend = cursorHere || ((code & 0xE0) == 0xC0 && (bits & 1));
      out[8] = extend ? foreground : background;
    }
    out += context.cellWidth;
  }
}

}  // namespace

void BuildFrame(const DisplayState& display, const Font& font, Frame& frame, int lines) {
  const int cellWidth = display.nineDot ? 9 : 8;
  frame.width = kColumns * cellWidth;
  frame.height = lines;
  frame.pixels.resize(std::size_t(frame.width) * std::size_t(lines));

  const auto colours = TextColours(display);
  const LineContext context{
      display,
      font,
      colours,
      cellWidth,
      !display.blinkEnabled || display.frameNumber % kBlinkCycle < kBlinkCycle / 2,
      !(display.cursorStart & kCursorOff) && display.frameNumber % kCursorCycle < kCursorCycle / 2,
  };
  const int shift = PanningShift(display);
  // A panned line shows the start of one more cell on the right.
  std::vector<std::uint32_t> panned(shift > 0 ? std::size_t(frame.width + cellWidth) : 0);

  std::uint16_t rowAddress = display.startAddress;
  int scanLine = display.presetRowScan & kScanCounterMask;
  for (int y = 0; y < lines; ++y) {
    std::uint32_t* out = frame.pixels.data() + std::size_t(y) * std::size_t(frame.width);
    if (shift == 0) {
      BuildLine(context, rowAddress, scanLine, kColumns, out);
    } else {
      BuildLine(context, rowAddress, scanLine, kColumns + 1, panned.data());
      std::memcpy(out, panned.data() + shift, std::size_t(frame.width) * sizeof(std::uint32_t));
    }
    // The counter runs up to the last scan line of a character row, so a
    // preset beyond it (16-31) counts on through blank lines and wraps.
    if (scanLine == kMaxScanLine) {
      scanLine = 0;
      rowAddress = static_cast<std::uint16_t>(rowAddress + kColumns);
    } else {
      scanLine = (scanLine + 1) & kScanCounterMask;
    }
  }
}

}  // namespace platform
