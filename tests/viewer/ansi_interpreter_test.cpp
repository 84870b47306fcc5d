#include <string>

#include "tests/viewer/canvas_fixture.h"
#include "viewer/ansi.h"

namespace viewer {
namespace {

using Interpreter = CanvasTest;

// Feeds bytes without line ends.
void Feed(AnsiInterpreter& interpreter, std::string_view bytes) {
  for (char c : bytes) FeedByte(interpreter, static_cast<std::uint8_t>(c));
}

TEST_F(Interpreter, SetAttributes) {
  struct Case {
    std::string sequence;
    std::uint8_t attribute;
    bool bold, blink;
  };
  const Case cases[] = {
      {"\x1b[m", 0x07, false, false},
      {"\x1b[1;m", 0x0F, true, false},  // a trailing semicolon adds no parameter
      {"\x1b[;1m", 0x0F, true, false},
      {"\x1b[1;;5m", 0x87, false, true},
      {"\x1b[5;33m", 0x86, false, true},
      {"\x1b[1;5;33;44m", 0x9E, true, true},
      {"\x1b[43m", 0x67, false, false},
      {"\x1b[47m", 0x77, false, false},
      {"\x1b[22m\x1b[99m", 0x07, false, false},
      {"\x1b[31;1m", 0x0C, true, false},
      {"\x1b[1;0m", 0x07, false, false},
      {"\x1b[0;1;44m", 0x1F, true, false},
      {"\x1b[36;45m", 0x53, false, false},
      {"\x1b[0000000031m", 0x04, false, false},
      {"\x1b[99999999999999999999999999999999m", 0x07, false, false},  // saturates, no effect
  };
  for (const Case& c : cases) {
    InitCanvas();
    AnsiInterpreter interpreter;
    Feed(interpreter, c.sequence);
    EXPECT_EQ(TextCanvas.CanvasAttribute, c.attribute) << c.sequence.substr(1);
    EXPECT_EQ(TextCanvas.BoldFlag, c.bold) << c.sequence.substr(1);
    EXPECT_EQ(TextCanvas.BlinkFlag, c.blink) << c.sequence.substr(1);
    EXPECT_EQ(interpreter.State, InterpreterState::Ground);
  }
}

TEST_F(Interpreter, CursorCommandsClamp) {
  struct Case {
    std::uint8_t column;
    std::uint32_t row;
    std::string sequence;
    std::uint8_t toColumn;
    std::uint32_t toRow;
  };
  const std::string huge(200, '9');
  const Case cases[] = {
      {30, 10, "\x1b[H", 1, 1},
      {30, 10, "\x1b[;H", 1, 1},
      {30, 10, "\x1b[5H", 1, 5},
      {30, 10, "\x1b[;5H", 5, 1},
      {30, 10, "\x1b[30;90H", 80, 25},
      {30, 10, "\x1b[3;4;5f", 4, 3},
      {30, 10, "\x1b[" + huge + ";" + huge + "H", 80, 25},
      {75, 4, "\x1b[10C", 80, 4},
      {10, 4, "\x1b[20D", 1, 4},
      {10, 4, "\x1b[D", 9, 4},
      {10, 4, "\x1b[0C", 11, 4},
      {10, 4, "\x1b[" + huge + "C", 80, 4},
      {10, 4, "\x1b[" + huge + "D", 1, 4},
      {88, 4, "\x1b[C", 80, 4},   // from beyond 80 forward still ends at 80
      {1, 100, "\x1b[B", 1, 25},  // down never goes below row 25
      {1, 100, "\x1b[A", 1, 99},  // up has no upper bound
      {1, 100, "\x1b[5A", 1, 95},
      {1, 3, "\x1b[99A", 1, 1},
      {1, 3, "\x1b[" + huge + "A", 1, 1},
      {1, 3, "\x1b[" + huge + "B", 1, 25},
      {1, 3, "\x1b[2B", 1, 5},
      {12, 7, "\x1b[s\x1b[20;40H\x1b[u", 12, 7},
      {12, 7, "\x1b[u", 1, 1},                  // nothing saved in this load: home
      {12, 300, "\x1b[s\x1b[H\x1b[u", 12, 44},  // the row is kept mod 256
      {30, 10, "\x1b[2J", 1, 1},
  };
  for (const Case& c : cases) {
    AnsiInterpreter interpreter;
    SetCursor(c.column, c.row);
    Feed(interpreter, c.sequence);
    EXPECT_EQ(TextCanvas.CursorColumn, c.toColumn) << c.sequence.substr(1, 20);
    EXPECT_EQ(TextCanvas.CursorRow, c.toRow) << c.sequence.substr(1, 20);
  }
}

TEST_F(Interpreter, ParameterFields) {
  // Fields end at semicolons; a trailing semicolon adds none, an empty field
  // reads 0 (and counts as 1 for a position). Read back through ESC [ ... H.
  struct Case {
    std::string parameters;
    std::uint32_t row;
    std::uint8_t column;
  };
  const Case cases[] = {
      {"", 1, 1},     {"5", 5, 1},         {"1;5", 1, 5},   {";5", 1, 5},
      {"5;", 5, 1},   {";", 1, 1},         {"007", 7, 1},   {"70000;70000", 25, 80},
      {"3;;5", 3, 1}, {"12;34;6", 12, 34}, {";;;;;", 1, 1}, {"4;" + std::string(300, '7'), 4, 80},
  };
  for (const Case& c : cases) {
    AnsiInterpreter interpreter;
    SetCursor(30, 10);
    Feed(interpreter, "\x1b[" + c.parameters + "H");
    EXPECT_EQ(TextCanvas.CursorRow, c.row) << c.parameters;
    EXPECT_EQ(TextCanvas.CursorColumn, c.column) << c.parameters;
  }
}

TEST_F(Interpreter, ParametersHold255Characters) {
  // 254 empty fields and a 1: bold. One semicolon more pushes the 1 out.
  for (auto [semicolons, bold] : {std::pair{254, true}, std::pair{255, false}}) {
    InitCanvas();
    AnsiInterpreter interpreter;
    Feed(interpreter, "\x1b[" + std::string(static_cast<std::size_t>(semicolons), ';') + "1m");
    EXPECT_EQ(TextCanvas.BoldFlag, bold) << semicolons;
  }
}

TEST_F(Interpreter, Tabs) {
  struct Case {
    std::uint8_t column, stop;
  };
  for (const Case& c : {Case{1, 8}, Case{7, 8}, Case{8, 16}, Case{15, 16}, Case{79, 80},
                        Case{80, 88}, Case{247, 248}, Case{248, 255}, Case{255, 255}}) {
    AnsiInterpreter interpreter;
    SetCursor(c.column, 5);
    Feed(interpreter, "\t");
    EXPECT_EQ(TextCanvas.CursorColumn, c.stop) << int(c.column);
    EXPECT_EQ(TextCanvas.CursorRow, 5u);
  }
  ClearCanvas();
  AnsiInterpreter interpreter;
  SetCursor(80, 1);
  Feed(interpreter, "\tX");
  EXPECT_EQ(Cell(8, 2), 0x0758);
  EXPECT_EQ(TextCanvas.CursorColumn, 9);
  EXPECT_EQ(TextCanvas.CursorRow, 2u);
}

TEST_F(Interpreter, ControlsAndBrokenSequences) {
  struct Case {
    std::string bytes;
    std::string row1;  // the first 6 characters of row 1 afterwards
  };
  const Case cases[] = {
      {"\x1b"
       "AB",
       "B     "},                  // ESC and the byte after it vanish
      {"\x1b\x1bXY", "XY    "},    // an ESC ESC pair goes whole
      {"\x1b[?7hZ", "7hZ   "},     // "?" breaks the sequence and is lost
      {"\x1b[1xZ", "Z     "},      // an unknown final is lost with its parameters
      {"a\nb\x07", "a\nb\x07  "},  // other controls are glyphs
      {std::string("\0\x1a\x0d", 3), std::string("\0\x1a\x0d   ", 6)},
      {"abc\x0c"
       "d",
       "d     "},  // form feed erases and homes
      {"abc\x1b[J\x1b[2Jd", "d     "},
      {"ab\x1b[1", "ab    "},  // a sequence left open draws nothing
  };
  for (const Case& c : cases) {
    ClearCanvas();
    AnsiInterpreter interpreter;
    Feed(interpreter, c.bytes);
    EXPECT_EQ(RowText(1, 6), c.row1) << c.bytes;
  }
}

TEST_F(Interpreter, EraseKeepsAttributeAndHighestRow) {
  AnsiInterpreter interpreter;
  Feed(interpreter, "\x1b[1;44m\x1b[20;5Hx\x0c\x0c\x1b[2J");
  EXPECT_TRUE(CanvasBlank());
  EXPECT_EQ(TextCanvas.CanvasAttribute, 0x1F);
  EXPECT_EQ(TextCanvas.HighestRow, 20u);
  EXPECT_EQ(TextCanvas.CursorRow, 1u);
  Feed(interpreter, "y\x1b[J");  // drawn after an erase: the next erase clears it
  EXPECT_TRUE(CanvasBlank());
}

TEST_F(Interpreter, LinesEndInAnyStateAndSequencesGoOn) {
  AnsiInterpreter interpreter;
  FeedLine(interpreter, "\x1b[1");
  FeedLine(interpreter, ";31mX");
  EXPECT_EQ(Cell(1, 2), 0x0C58);
  EXPECT_EQ(TextCanvas.CursorRow, 3u);
  EXPECT_EQ(TextCanvas.CursorColumn, 1);
}

}  // namespace
}  // namespace viewer
