#include "platform/frame/frame_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/mode_three.h"

namespace platform {
namespace {

constexpr std::uint8_t kFullBlock = 0xDB;   // a line-graphics code (C0h-DFh)
constexpr std::uint8_t kLeftHalf = 0xDD;    // line graphics, right column clear
constexpr std::uint8_t kInverseDot = 0x08;  // not line graphics, every pixel set
constexpr std::uint8_t kRowMark = 0x52;     // row n of the glyph holds n: the scan line shows

// A small font whose glyphs say where they were cut from.
Font TestFont() {
  Font font;
  std::ranges::fill(font.Glyph(kFullBlock), 0xFF);
  std::ranges::fill(font.Glyph(kLeftHalf), 0xF0);
  std::ranges::fill(font.Glyph(kInverseDot), 0xFF);
  for (std::size_t line = 0; line < 16; ++line) {
    font.Glyph(kRowMark)[line] = static_cast<std::uint8_t>(line);
    font.Glyph('A')[line] = 0b1010'0001;
  }
  return font;
}

// Mode 3 with 16 well-apart colours.
struct Screen : testsupport::ModeThree {
  Font font = TestFont();

  Screen() {
    for (int colour = 0; colour < 16; ++colour) {
      std::uint8_t* entry = dac.data() + 3 * display.attributePalette[colour];
      entry[0] = static_cast<std::uint8_t>(colour * 4);  // red carries the colour number
      entry[1] = 0x2A;
      entry[2] = 0x15;
    }
    display.cursorStart = 0x20;  // off unless a test wants it
    for (std::size_t cell = 0; cell < memory.size() / 2; ++cell) Put(cell, ' ', 0x07);
  }
  Frame Build(int lines = 400) const {
    Frame frame;
    BuildFrame(display, font, frame, lines);
    return frame;
  }
};

std::uint32_t Colour(int number) {
  return kOpaque | std::uint32_t{DacTo8Bit(static_cast<std::uint8_t>(number * 4))} << 16 |
         0xAA << 8 | 0x55;
}

std::vector<std::uint32_t> Row(const Frame& frame, int y, int x = 0, int count = -1) {
  if (count < 0) count = frame.width - x;
  const auto begin = frame.pixels.begin() + std::ptrdiff_t(y) * frame.width + x;
  return {begin, begin + count};
}

TEST(FrameBuilder, CellsComeFromTheStartAddressThroughPaletteAndDac) {
  Screen screen;
  screen.display.nineDot = false;
  screen.display.startAddress = 5 * 80;
  screen.Put(5 * 80 + 81, 'A', 0x6E);  // yellow on brown, column 2 of the second row shown
  const Frame frame = screen.Build();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 400);
  const std::uint32_t fg = Colour(14), bg = Colour(6);
  const std::vector<std::uint32_t> expected = {fg, bg, fg, bg, bg, bg, bg, fg};
  for (int y = 16; y < 32; ++y) EXPECT_EQ(Row(frame, y, 8, 8), expected) << "pixel row " << y;
  EXPECT_EQ(frame.At(8, 15), Colour(0));
  EXPECT_EQ(frame.At(8, 32), Colour(0));
  // Brown is palette register 6 = DAC entry 14h: the indirection is honoured.
  screen.dac[3 * 0x14] = 0x3F;
  EXPECT_EQ(screen.Build().At(9, 16), kOpaque | 0xFFAA55);
}

TEST(FrameBuilder, PresetRowScanHidesTopScanLinesAndOneLineMovesThePictureOnePixel) {
  Screen screen;
  screen.display.nineDot = false;
  for (std::size_t cell = 0; cell < 80 * 30; ++cell) {
    screen.Put(cell, kRowMark, static_cast<std::uint8_t>(cell / 80 % 15 + 1));
  }
  // Scan-line positions 0-40 as the viewer shows them: start address of the
  // row, preset row scan of the line within it.
  auto show = [&](int position) {
    screen.display.startAddress = static_cast<std::uint16_t>(position / 16 * 80);
    screen.display.presetRowScan = static_cast<std::uint8_t>(position % 16);
    return screen.Build();
  };
  Frame before = show(0);
  for (int position = 1; position <= 40; ++position) {
    const Frame after = show(position);
    const int row = position / 16, line = position % 16;
    EXPECT_EQ(after.At(6, 0), Colour(line & 2 ? row % 15 + 1 : 0)) << position;
    EXPECT_EQ(after.At(4, 0), Colour(line & 8 ? row % 15 + 1 : 0)) << position;
    EXPECT_EQ(after.At(7, 0), Colour(line & 1 ? row % 15 + 1 : 0)) << position;
    for (int y = 0; y < 399; ++y) {
      ASSERT_EQ(Row(after, y), Row(before, y + 1)) << "position " << position << " row " << y;
    }
    before = after;
  }
}

TEST(FrameBuilder, PresetBeyondTheCellHeightCountsThroughBlankLines) {
  Screen screen;
  screen.display.nineDot = false;
  screen.Put(0, kFullBlock, 0x0F);
  screen.Put(80, kFullBlock, 0x0E);
  screen.display.presetRowScan = 30;  // lines 30, 31 of a 32-line slot, then 0-15
  const Frame frame = screen.Build();
  EXPECT_EQ(frame.At(0, 0), Colour(0));
  EXPECT_EQ(frame.At(0, 1), Colour(0));
  EXPECT_EQ(frame.At(0, 2), Colour(15));
  EXPECT_EQ(frame.At(0, 17), Colour(15));
  EXPECT_EQ(frame.At(0, 18), Colour(14));
}

// An 8 x 8 font (the VGA's 50-line mode) makes character rows 8 lines high;
// a preset past them counts through the blank lines of the slot.
TEST(FrameBuilder, CharacterRowsAreAsHighAsTheFont) {
  Screen screen;
  screen.display.nineDot = false;
  screen.font = Font::Blank(8);
  for (std::size_t line = 0; line < 8; ++line) {
    screen.font.Glyph(kRowMark)[line] = static_cast<std::uint8_t>(0x80 >> line);
  }
  screen.Put(0, kRowMark, 0x0F);
  screen.Put(80, kRowMark, 0x0E);
  Frame frame = screen.Build(24);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(frame.At(y, y), Colour(15)) << y;
    EXPECT_EQ(frame.At(y, y + 8), Colour(14)) << "the next row starts 8 lines down";
  }
  EXPECT_EQ(frame.At(0, 16), Colour(0)) << "row 3 is blank";
  screen.display.presetRowScan = 30;  // lines 30, 31, then the second row's 0-7
  frame = screen.Build(24);
  EXPECT_EQ(frame.At(0, 1), Colour(0));
  EXPECT_EQ(frame.At(0, 2), Colour(15));
  EXPECT_EQ(frame.At(7, 9), Colour(15));
  EXPECT_EQ(frame.At(0, 10), Colour(14));
}

// 512 glyphs: attribute bit 3 picks the second 256, in both dot modes.
TEST(FrameBuilder, AttributeBitThreePicksTheSecondHalfOfA512GlyphFont) {
  Screen screen;
  screen.font = Font::Blank(16, 512);
  std::ranges::fill(screen.font.Glyph('A'), 0xF0);
  std::ranges::fill(screen.font.Glyph(256 + 'A'), 0x0F);
  screen.Put(0, 'A', 0x07);
  screen.Put(1, 'A', 0x0F);
  for (const bool nineDot : {false, true}) {
    screen.display.nineDot = nineDot;
    const Frame frame = screen.Build(16);
    const int w = nineDot ? 9 : 8;
    EXPECT_EQ(frame.At(0, 5), Colour(7));
    EXPECT_EQ(frame.At(7, 5), Colour(0));
    EXPECT_EQ(frame.At(w, 5), Colour(0));
    EXPECT_EQ(frame.At(w + 7, 5), Colour(15));
  }
}

// The VGA BIOS's 9-dot alternates show in 9-dot cells only.
TEST(FrameBuilder, NineDotCellsDrawTheNineDotGlyphs) {
  Screen screen;
  screen.font.nineDotBits = screen.font.bits;
  std::fill_n(screen.font.nineDotBits.begin() + 'A' * 16, 16, std::uint8_t{0xFF});
  screen.Put(0, 'A', 0x0F);
  screen.display.nineDot = false;
  EXPECT_EQ(screen.Build(16).At(1, 3), Colour(0));
  screen.display.nineDot = true;
  const Frame nine = screen.Build(16);
  EXPECT_EQ(nine.At(1, 3), Colour(15));
  EXPECT_EQ(nine.At(8, 3), Colour(0)) << "letters keep a blank ninth column";
}

TEST(FrameBuilder, TextMemoryWrapsAt32KiB) {
  Screen screen;
  screen.display.nineDot = false;
  screen.display.startAddress = 16384 - 40;
  screen.Put(16383, kFullBlock, 0x0C);
  screen.Put(0, kFullBlock, 0x0A);
  const Frame frame = screen.Build();
  EXPECT_EQ(frame.At(39 * 8, 0), Colour(12));
  EXPECT_EQ(frame.At(40 * 8, 0), Colour(10));
}

TEST(FrameBuilder, CellWidthAndTheNinthColumn) {
  Screen screen;
  screen.Put(0, kFullBlock, 0x1F);
  screen.Put(1, kFullBlock, 0x1F);
  screen.Put(2, kInverseDot, 0x1F);
  screen.Put(3, kLeftHalf, 0x1F);
  const std::uint32_t fg = Colour(15), bg = Colour(1);

  screen.display.nineDot = false;
  Frame frame = screen.Build();
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(Row(frame, 7, 0, 24), std::vector<std::uint32_t>(24, fg)) << "blocks join";

  screen.display.nineDot = true;
  frame = screen.Build();
  EXPECT_EQ(frame.width, 720);
  EXPECT_EQ(Row(frame, 7, 0, 18), std::vector<std::uint32_t>(18, fg))
      << "C0h-DFh copy the eighth column";
  EXPECT_EQ(Row(frame, 7, 18, 9), (std::vector<std::uint32_t>{fg, fg, fg, fg, fg, fg, fg, fg, bg}))
      << "other codes leave the ninth column blank";
  EXPECT_EQ(Row(frame, 7, 27, 9), (std::vector<std::uint32_t>{fg, fg, fg, fg, bg, bg, bg, bg, bg}))
      << "a clear eighth column stays clear";
}

TEST(FrameBuilder, PanningShiftsThePictureLeft) {
  Screen screen;
  screen.Put(1, kFullBlock, 0x0F);  // a block in the second cell
  const struct {
    bool nineDot;
    std::uint8_t panning;
    int firstLit;
  } cases[] = {
      {false, 0, 8}, {false, 3, 5}, {false, 7, 1}, {true, 8, 9}, {true, 0, 8}, {true, 7, 1},
  };
  for (const auto& c : cases) {
    screen.display.nineDot = c.nineDot;
    screen.display.panning = c.panning;
    const Frame frame = screen.Build();
    EXPECT_EQ(frame.At(c.firstLit - 1, 0), Colour(0)) << c.nineDot << " " << int(c.panning);
    EXPECT_EQ(frame.At(c.firstLit, 0), Colour(15)) << c.nineDot << " " << int(c.panning);
  }
}

TEST(FrameBuilder, BlinkHidesCharactersInTheOffHalfOfItsCycle) {
  Screen screen;
  screen.display.nineDot = false;
  screen.Put(0, kFullBlock, 0x9E);  // blinking yellow on blue
  const struct {
    bool blinkEnabled;
    std::uint64_t frameNumber;
    int colour;
  } cases[] = {
      {true, 0, 14},  {true, 15, 14}, {true, 16, 1},   {true, 31, 1},
      {true, 32, 14}, {false, 0, 14}, {false, 16, 14},
  };
  for (const auto& c : cases) {
    screen.display.blinkEnabled = c.blinkEnabled;
    screen.display.frameNumber = c.frameNumber;
    EXPECT_EQ(screen.Build().At(0, 0), Colour(c.colour))
        << c.blinkEnabled << " frame " << c.frameNumber;
  }
  // Without blink, bit 7 is the bright half of the background.
  screen.Put(0, ' ', 0x9E);
  screen.display.blinkEnabled = false;
  EXPECT_EQ(screen.Build().At(0, 0), Colour(9));
}

TEST(FrameBuilder, CursorTakesItsShapeAndTheCellsForegroundAndBlinks) {
  Screen screen;
  screen.Put(2 * 80 + 4, ' ', 0x1C);  // light red on blue, column 5 row 3
  screen.display.cursorLocation = 2 * 80 + 4;
  screen.display.cursorStart = 0x0E;
  screen.display.cursorEnd = 0x0F;
  const int x = 4 * 9, top = 2 * 16;
  const struct {
    std::uint8_t start;
    std::uint64_t frameNumber;
    bool shown;
  } cases[] = {
      {0x0E, 0, true}, {0x0E, 7, true}, {0x0E, 8, false}, {0x0E, 16, true}, {0x2E, 0, false},
  };
  for (const auto& c : cases) {
    screen.display.cursorStart = c.start;
    screen.display.frameNumber = c.frameNumber;
    const Frame frame = screen.Build();
    const std::uint32_t expected = c.shown ? Colour(12) : Colour(1);
    EXPECT_EQ(Row(frame, top + 14, x, 9), std::vector<std::uint32_t>(9, expected))
        << int(c.start) << " frame " << c.frameNumber;
    EXPECT_EQ(Row(frame, top + 15, x, 9), std::vector<std::uint32_t>(9, expected));
    EXPECT_EQ(frame.At(x, top + 13), Colour(1)) << "only the shape's scan lines";
    EXPECT_EQ(frame.At(x + 9, top + 14), Colour(0)) << "only the cursor's cell";
  }
}

TEST(FrameBuilder, TallPicturesRunOnThroughTextMemory) {
  Screen screen;
  screen.display.nineDot = false;
  screen.Put(199 * 80 + 79, kFullBlock, 0x0D);
  const Frame frame = screen.Build(200 * 16);
  EXPECT_EQ(frame.height, 3200);
  EXPECT_EQ(frame.At(639, 3199), Colour(13));
  EXPECT_EQ(frame.At(639, 3183), Colour(0));
}

}  // namespace
}  // namespace platform
