#include "platform/terminal/cells/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/cp437.h"
#include "tests/platform/terminal/cells/terminal_screen_model.h"
#include "tests/support/mode_three.h"

namespace platform {
namespace {

using testing::ScreenModel;
using testsupport::ModeThree;

// The 24-bit colour a PC text colour shows as, the way the screen model
// writes it.
std::string Rgb(const ModeThree& vga, int colour) {
  const int entry = vga.display.attributePalette[colour];
  auto scale = [](int c) { return std::to_string((c * 255 + 31) / 63); };
  return "rgb " + scale(vga.dac[3 * entry]) + " " + scale(vga.dac[3 * entry + 1]) + " " +
         scale(vga.dac[3 * entry + 2]);
}

// The model shows the 25 rows of text memory from `startCell`, in 24-bit colour.
void ExpectShows(const ScreenModel& model, const ModeThree& vga, int startCell) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const int cell = startCell + row * 80 + column;
      const std::uint8_t attribute = vga.memory[2 * cell + 1];
      const auto& shown = model.At(row, column);
      const char32_t glyph = cp437::ToUnicode(vga.memory[2 * cell]);
      if (glyph == U'█') {  // a blank in its colour
        ASSERT_EQ(shown.glyph, U' ') << "row " << row << " column " << column;
        ASSERT_EQ(shown.background, Rgb(vga, attribute & 15)) << "row " << row;
        continue;
      }
      ASSERT_EQ(shown.glyph, glyph) << "row " << row << " column " << column;
      ASSERT_EQ(shown.background, Rgb(vga, attribute >> 4 & 7)) << "row " << row;
      if (glyph != U' ') {
        ASSERT_EQ(shown.foreground, Rgb(vga, attribute & 15)) << "row " << row;
      }
    }
  }
}

std::string Frame(TerminalOutput& output, const DisplayState& display) {
  output.SetFrame(display);
  return output.Flush();
}

TEST(TerminalOutput, RepaintsAllAtFirstThenSendsOnlyChanges) {
  ModeThree vga;
  vga.FillPicture(25);
  TerminalOutput output(ColourDepth::TrueColour, TerminalSize{});
  ScreenModel model;
  const std::string first = Frame(output, vga.display);
  model.Feed(first);
  ExpectShows(model, vga, 0);

  output.SetFrame(vga.display);
  EXPECT_FALSE(output.Pending());
  EXPECT_EQ(output.Flush(), "");

  vga.Put(12 * 80 + 40, 'X', 0x1E);
  const std::string one = Frame(output, vga.display);
  model.Feed(one);
  ExpectShows(model, vga, 0);
  EXPECT_LT(one.size(), 50u) << one;

  // A fade step: every colour changes, the glyphs do not.
  for (auto& component : vga.dac) component = static_cast<std::uint8_t>(component / 2);
  model.Feed(Frame(output, vga.display));
  ExpectShows(model, vga, 0);

  output.Invalidate();
  EXPECT_GE(Frame(output, vga.display).size(), 2000u);
}

TEST(TerminalOutput, WholeRowMovesOfTheStartGoOutAsScrolling) {
  struct Case {
    int fromRow;
    int toRow;
    bool tall;
    const char* scroll;
  };
  for (const Case& c :
       {Case{0, 1, false, "\x1b[1S"}, Case{5, 4, false, "\x1b[1T"}, Case{2, 5, false, "\x1b[3S"},
        Case{0, 1, true, "\x1b[1;25r\x1b[1S\x1b[r"}, Case{30, 6, true, "\x1b[24T"}}) {
    SCOPED_TRACE(std::to_string(c.fromRow) + " -> " + std::to_string(c.toRow));
    ModeThree vga;
    vga.FillPicture(60);
    TerminalOutput output(ColourDepth::TrueColour, c.tall ? TerminalSize{80, 40} : TerminalSize{});
    ScreenModel model(c.tall ? 40 : 25);
    vga.display.startAddress = static_cast<std::uint16_t>(c.fromRow * 80);
    const std::string repaint = Frame(output, vga.display);
    model.Feed(repaint);
    vga.display.startAddress = static_cast<std::uint16_t>(c.toRow * 80);
    const std::string scrolled = Frame(output, vga.display);
    model.Feed(scrolled);
    ExpectShows(model, vga, c.toRow * 80);
    EXPECT_NE(scrolled.find(c.scroll), std::string::npos);
    const int moved = std::abs(c.toRow - c.fromRow);
    EXPECT_LE(scrolled.size(), repaint.size() * (moved + 1) / 25);
    if (c.tall) {
      EXPECT_EQ(model.At(30, 0).glyph, U' ') << "below the 25 rows";
      EXPECT_EQ(model.At(30, 0).background, "rgb 0 0 0") << "below the 25 rows";
    }
  }
}

TEST(TerminalOutput, OtherStartMovesRedraw) {
  ModeThree vga;
  vga.FillPicture(60);
  TerminalOutput output(ColourDepth::TrueColour, TerminalSize{});
  ScreenModel model;
  model.Feed(Frame(output, vga.display));
  vga.display.startAddress = 40;  // half a row
  const std::string moved = Frame(output, vga.display);
  model.Feed(moved);
  ExpectShows(model, vga, 40);
  EXPECT_EQ(moved.find("S"), std::string::npos);

  // Back to 0 with the picture cleared meanwhile: scrolling would not help.
  vga.FillPicture(0);
  std::fill(vga.memory.begin(), vga.memory.end(), 0);
  for (int cell = 0; cell < 60 * 80; ++cell) vga.Put(cell, ' ', 0x07);
  vga.display.startAddress = 120;
  model.Feed(Frame(output, vga.display));
  vga.display.startAddress = 40;
  const std::string back = Frame(output, vga.display);
  EXPECT_EQ(back.find('T'), std::string::npos);
}

TEST(TerminalOutput, PresetRowScanRoundsToTheNearestRow) {
  for (const auto& [rowScan, startRow] : {std::pair{0, 0}, {7, 0}, {8, 1}, {15, 1}}) {
    ModeThree vga;
    vga.FillPicture(30);
    vga.display.presetRowScan = static_cast<std::uint8_t>(rowScan);
    TerminalOutput output(ColourDepth::TrueColour, TerminalSize{});
    ScreenModel model;
    model.Feed(Frame(output, vga.display));
    SCOPED_TRACE(rowScan);
    ExpectShows(model, vga, startRow * 80);
  }
}

TEST(TerminalOutput, ColoursAtEachDepth) {
  struct Case {
    ColourDepth depth;
    std::uint8_t attribute;
    bool blinkEnabled;
    const char* sgr;
  };
  for (const Case& c : {
           Case{ColourDepth::TrueColour, 0x16, true, "38;2;170;85;0;48;2;0;0;170m"},
           Case{ColourDepth::Palette256, 0x16, true, "38;5;130;48;5;19m"},
           Case{ColourDepth::Sixteen, 0x16, true, "33;44m"},
           Case{ColourDepth::Sixteen, 0xCF, true, "97;41m"},    // blink bit, dark background
           Case{ColourDepth::Sixteen, 0xCF, false, "97;101m"},  // bright background
           Case{ColourDepth::Palette256, 0x78, true, "38;5;240;48;5;248m"},
       }) {
    SCOPED_TRACE(c.sgr);
    ModeThree vga;
    for (int cell = 0; cell < 2000; ++cell) vga.Put(cell, 'A', c.attribute);
    vga.display.blinkEnabled = c.blinkEnabled;
    TerminalOutput output(c.depth, TerminalSize{});
    const std::string bytes = Frame(output, vga.display);
    EXPECT_NE(bytes.find(std::string("\x1b[0;") + c.sgr), std::string::npos) << bytes.substr(0, 40);
  }
}

TEST(TerminalOutput, BlinkingCharactersVanishInTheOffPhase) {
  ModeThree vga;
  vga.Put(0, 'B', 0x9E);
  vga.Put(1, 'n', 0x1E);
  TerminalOutput output(ColourDepth::TrueColour, TerminalSize{});
  ScreenModel model;
  struct Step {
    std::uint64_t frame;
    bool blinkEnabled;
    char32_t shown;
  };
  for (const Step& step : {Step{0, true, U'B'}, Step{16, true, U' '}, Step{31, true, U' '},
                           Step{32, true, U'B'}, Step{16, false, U'B'}}) {
    vga.display.frameNumber = step.frame;
    vga.display.blinkEnabled = step.blinkEnabled;
    model.Feed(Frame(output, vga.display));
    EXPECT_EQ(model.At(0, 0).glyph, step.shown) << "frame " << step.frame;
    EXPECT_EQ(model.At(0, 1).glyph, U'n');
  }
  EXPECT_EQ(model.At(0, 0).background, Rgb(vga, 9)) << "bit 7 as background";
}

TEST(TerminalOutput, TheTerminalCursorStandsForTheHardwareOne) {
  struct Case {
    std::uint16_t location;
    std::uint16_t start;
    std::uint8_t shapeStart;
    std::uint8_t shapeEnd;
    bool visible;
    int row;
    int column;
    const char* shape = "3 q";  // blinking underline
  };
  for (const Case& c :
       {Case{0, 0, 6, 7, true, 0, 0}, Case{24 * 80 + 79, 0, 6, 7, true, 24, 79},
        Case{500, 0, 0x20, 0x20, false, 6, 20, ""}, Case{500, 0, 7, 6, false, 6, 20, ""},
        Case{500, 400, 6, 7, true, 1, 20}, Case{100, 400, 6, 7, false, 0, 0, ""},
        Case{0, 0, 0x0D, 0x0E, true, 0, 0}, Case{0, 0, 0, 7, true, 0, 0, "1 q"},
        Case{0, 0, 0, 15, true, 0, 0, "1 q"}}) {
    ModeThree vga;
    vga.display.cursorLocation = c.location;
    vga.display.startAddress = c.start;
    vga.display.cursorStart = c.shapeStart;
    vga.display.cursorEnd = c.shapeEnd;
    TerminalOutput output(ColourDepth::TrueColour, TerminalSize{});
    ScreenModel model;
    model.Feed(Frame(output, vga.display));
    SCOPED_TRACE(c.location);
    EXPECT_EQ(model.CursorVisible(), c.visible);
    EXPECT_EQ(model.CursorShape(), c.shape);
    model.Feed(output.ParkCursor());
    EXPECT_EQ(model.CursorRow(), c.row);
    EXPECT_EQ(model.CursorColumn(), c.column);
  }
}

TEST(TerminalOutput, ALargerTerminalIsBlackAroundTheScreenThroughScrollsAndFades) {
  for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Sixteen}) {
    ModeThree vga;
    vga.FillPicture(60);
    TerminalOutput output(depth, {120, 40});
    ScreenModel model(40, 120);
    const std::string black = depth == ColourDepth::TrueColour ? "rgb 0 0 0" : "16:40";
    auto expectBlackAround = [&](const char* when) {
      for (int row = 0; row < 40; ++row) {
        for (int column = row < 25 ? 80 : 0; column < 120; ++column) {
          ASSERT_EQ(model.At(row, column).glyph, U' ') << when << " " << row << ", " << column;
          ASSERT_EQ(model.At(row, column).background, black)
              << when << " " << row << ", " << column;
        }
      }
    };
    model.Feed(Frame(output, vga.display));
    expectBlackAround("at first");
    for (int row = 1; row <= 3; ++row) {
      vga.display.startAddress = static_cast<std::uint16_t>(row * 80);
      model.Feed(Frame(output, vga.display));
    }
    expectBlackAround("after scrolling");
    for (auto& component : vga.dac) component = 0;
    model.Feed(Frame(output, vga.display));
    expectBlackAround("faded out");
    if (depth == ColourDepth::TrueColour) ExpectShows(model, vga, 3 * 80);
  }
}

TEST(TerminalOutput, ATerminalTooSmallShowsTheSizeNeededUntilItGrows) {
  ModeThree vga;
  vga.FillPicture(25);
  TerminalOutput output(ColourDepth::TrueColour, {});
  {
    ScreenModel model(20, 70);
    output.Resize({70, 20});
    EXPECT_TRUE(output.TooSmall());
    model.Feed(Frame(output, vga.display));
    const std::string line = "Make this terminal at least 80 x 25 (it is 70 x 20)";
    std::string shown;
    for (int column = 0; column < 70; ++column)
      shown += static_cast<char>(model.At(10, column).glyph);
    EXPECT_EQ(shown, std::string(9, ' ') + line + std::string(10, ' '));
    EXPECT_FALSE(model.CursorVisible());
    vga.Put(0, 'X', 0x1F);
    EXPECT_EQ(Frame(output, vga.display), "") << "nothing more while it stays small";
  }
  ScreenModel model;
  output.Resize({80, 25});
  EXPECT_FALSE(output.TooSmall());
  model.Feed(Frame(output, vga.display));
  ExpectShows(model, vga, 0);
}

TEST(TerminalOutput, FullBlocksGoOutAsBlanksInTheirColour) {
  ModeThree vga;
  vga.Put(0, 0xDB, 0x1E);
  vga.Put(1, 0xDB, 0x9C);  // blinking: gone in the off phase
  TerminalOutput output(ColourDepth::TrueColour, {});
  ScreenModel model;
  model.Feed(Frame(output, vga.display));
  EXPECT_EQ(model.At(0, 0).glyph, U' ');
  EXPECT_EQ(model.At(0, 0).background, Rgb(vga, 14));
  EXPECT_EQ(model.At(0, 1).background, Rgb(vga, 12));
  vga.display.frameNumber = 16;
  model.Feed(Frame(output, vga.display));
  EXPECT_EQ(model.At(0, 1).background, Rgb(vga, 1));
}

TEST(TerminalOutput, TheLinuxConsoleGetsTheDacColoursAsItsPalette) {
  ModeThree vga;
  for (int cell = 0; cell < 2000; ++cell) vga.Put(cell, 'A', static_cast<std::uint8_t>(cell % 128));
  TerminalOutput output(ColourDepth::ConsolePalette, {});
  ScreenModel model;
  const std::string first = Frame(output, vga.display);
  model.Feed(first);
  // ANSI order: 1 is the PC's red, 3 its brown, 4 its blue; 6-bit to 8-bit.
  EXPECT_EQ(model.PaletteEntry(0), "000000");
  EXPECT_EQ(model.PaletteEntry(1), "aa0000");
  EXPECT_EQ(model.PaletteEntry(3), "aa5500");
  EXPECT_EQ(model.PaletteEntry(4), "0000aa");
  EXPECT_EQ(model.PaletteEntry(15), "ffffff");
  EXPECT_EQ(model.At(0, 1).background, "16:40");  // attribute 01h: blue on black
  EXPECT_EQ(model.At(0, 1).foreground, "16:34");
  EXPECT_EQ(model.CursorShape(), "?2c");
  EXPECT_EQ(Frame(output, vga.display), "");

  // One fade step sends the palette, not the cells.
  for (auto& component : vga.dac) component = static_cast<std::uint8_t>(component / 2);
  const std::string step = Frame(output, vga.display);
  model.Feed(step);
  EXPECT_EQ(step.size(), 15u * 10) << step;  // black stays black
  EXPECT_EQ(model.PaletteEntry(1), "550000");
  // A change of one entry sends that entry.
  vga.dac[3 * 7] = 63;
  EXPECT_EQ(Frame(output, vga.display), "\x1b]P7ff5555");
}

}  // namespace
}  // namespace platform
