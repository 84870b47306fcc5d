#include "platform/frame/frame_builder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/pc/display.h"

namespace platform {
namespace {

constexpr std::uint16_t kCellMask = 0x3FFF;  // 16384 cells in 32 KiB
constexpr int kScanCounterMask = 0x1F;       // the row scan counter is 5 bits
constexpr std::uint8_t kCursorOff = 0x20;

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

// Whether the cursor, where it stands, covers glyph line `scanLine`.
bool CursorShape(const DisplayState& display, const LineLook& look, int scanLine) {
  return look.cursorShown && scanLine >= (display.cursorStart & 0x1F) &&
         scanLine <= (display.cursorEnd & 0x1F);
}

}  // namespace

LineLook LookOf(const DisplayState& display) {
  LineLook look;
  for (int colour = 0; colour < 16; ++colour) {
    const std::uint8_t* entry = display.dac + 3 * (display.attributePalette[colour] & 0x3F);
    look.colours[colour] = kOpaque | std::uint32_t{DacTo8Bit(entry[0])} << 16 |
                           std::uint32_t{DacTo8Bit(entry[1])} << 8 | DacTo8Bit(entry[2]);
  }
  look.cellWidth = display.nineDot ? 9 : 8;
  // 8-dot cells pan by 0-7; 9-dot cells count 8, 0, 1 ... 7 as no shift up to eight.
  if (!display.nineDot) {
    look.shift = display.panning & 7;
  } else {
    look.shift = display.panning >= 8 ? 0 : display.panning + 1;
  }
  look.blinkShown = !display.blinkEnabled || BlinkShown(display.frameNumber);
  look.cursorShown = !(display.cursorStart & kCursorOff) && CursorShown(display.frameNumber);
  look.fontGeneration = display.fontGeneration;
  return look;
}

LinePlace FirstLine(const DisplayState& display) {
  return {display.startAddress, display.presetRowScan & kScanCounterMask};
}

LinePlace NextLine(LinePlace place, int rowLines) {
  // The counter runs up to the last scan line of a character row, so a
  // preset beyond it (16-31 in mode 3) counts on through blank lines and wraps.
  if (place.scanLine == rowLines - 1) {
    return {static_cast<std::uint16_t>(place.rowAddress + kFrameColumns), 0};
  }
  return {place.rowAddress, (place.scanLine + 1) & kScanCounterMask};
}

bool CursorOnLine(const DisplayState& display, const LineLook& look, LinePlace place, int cells) {
  const int column = (display.cursorLocation - place.rowAddress) & kCellMask;
  return CursorShape(display, look, place.scanLine) && column < cells;
}

bool BlinkHidesOnLine(const DisplayState& display, const LineLook& look, LinePlace place,
                      int cells) {
  if (!display.blinkEnabled || look.blinkShown) return false;
  for (int column = 0; column < cells; ++column) {
    const auto address = static_cast<std::uint16_t>((place.rowAddress + column) & kCellMask);
    if (display.textMemory[2 * address + 1] & 0x80) return true;
  }
  return false;
}

void BuildLine(const DisplayState& display, const Font& font, const LineLook& look, LinePlace place,
               int cells, std::uint32_t* out) {
  const int scanLine = place.scanLine;
  const bool cursorLine = CursorShape(display, look, scanLine);
  const bool inGlyph = scanLine < font.height;
  // The glyph line of every glyph, one glyph's height apart.
  const std::uint8_t* lines = font.Glyphs(look.cellWidth == 9) + (inGlyph ? scanLine : 0);
  const auto height = static_cast<std::size_t>(font.height);
  const int secondSet = font.count == 512 ? 0x08 : 0;  // attribute bit 3 picks it
  for (int column = 0; column < cells; ++column) {
    const auto address = static_cast<std::uint16_t>((place.rowAddress + column) & kCellMask);
    const std::uint8_t code = display.textMemory[2 * address];
    const std::uint8_t attribute = display.textMemory[2 * address + 1];
    std::uint32_t foreground = look.colours[attribute & 0x0F];
    std::uint32_t background;
    const std::size_t glyph = code | std::size_t(attribute & secondSet) << 5;
    std::uint8_t bits = inGlyph ? lines[glyph * height] : 0;
    if (display.userFontBlocks != 0) {
      // A font a program loaded into the character generator: its block's slot.
      const int block = (attribute & 0x08) ? display.fontBlockBright : display.fontBlock;
      if (display.userFontBlocks >> block & 1) {
        bits = scanLine < kMaxGlyphHeight
                   ? display.characterGenerator[std::size_t(block) * kFontBlockBytes +
                                                std::size_t(code) * kGlyphSlotBytes +
                                                std::size_t(scanLine)]
                   : 0;
      }
    }
    if (display.blinkEnabled) {
      background = look.colours[(attribute >> 4) & 0x07];
      if ((attribute & 0x80) && !look.blinkShown) bits = 0;
    } else {
      background = look.colours[attribute >> 4];
    }
    const bool cursorHere = cursorLine && address == (display.cursorLocation & kCellMask);
    if (cursorHere) bits = 0xFF;
    const std::uint32_t difference = foreground ^ background;
    const auto& masks = kPixelMasks[bits];
    for (int x = 0; x < 8; ++x) out[x] = background ^ (difference & masks[x]);
    if (look.cellWidth == 9) {
      // Line graphics: the box-drawing codes C0h-DFh carry their eighth
      // column on into the ninth so that lines join; the cursor spans all nine.
      const bool extend = cursorHere || ((code & 0xE0) == 0xC0 && (bits & 1));
      out[8] = extend ? foreground : background;
    }
    out += look.cellWidth;
  }
}

void BuildFrame(const DisplayState& display, const Font& font, Frame& frame, int lines) {
  const LineLook look = LookOf(display);
  frame.width = kFrameColumns * look.cellWidth;
  frame.height = lines;
  frame.pixels.resize(std::size_t(frame.width) * std::size_t(lines));
  std::vector<std::uint32_t> panned(look.shift > 0 ? std::size_t(frame.width + look.cellWidth) : 0);

  LinePlace place = FirstLine(display);
  for (int y = 0; y < lines; ++y) {
    std::uint32_t* out = frame.pixels.data() + std::size_t(y) * std::size_t(frame.width);
    if (look.shift == 0) {
      BuildLine(display, font, look, place, kFrameColumns, out);
    } else {
      BuildLine(display, font, look, place, kFrameColumns + 1, panned.data());
      std::memcpy(out, panned.data() + look.shift,
                  std::size_t(frame.width) * sizeof(std::uint32_t));
    }
    place = NextLine(place, font.height);
  }
}

}  // namespace platform
