#include "viewer/canvas.h"

#include <limits>

#include "tests/viewer/canvas_fixture.h"

namespace viewer {
namespace {

using CanvasOps = CanvasTest;

TEST_F(CanvasOps, ClearIgnoresTheAttributeAndKeepsHighestRow) {
  SetCursor(40, 60);
  PutChar('x');
  TextCanvas.CanvasAttribute = 0x1F;
  ClearCanvas();
  EXPECT_TRUE(CanvasBlank());
  EXPECT_EQ(TextCanvas.CursorColumn, 1);
  EXPECT_EQ(TextCanvas.CursorRow, 1u);
  EXPECT_EQ(TextCanvas.HighestRow, 60u);
  EXPECT_EQ(TextCanvas.CanvasAttribute, 0x1F);
}

TEST_F(CanvasOps, PutCharWrapsAndAddressesLinearly) {
  struct Case {
    std::uint8_t column;
    std::uint32_t row;
    std::uint32_t cellColumn, cellRow;  // where the character lands
    std::uint8_t nextColumn;
    std::uint32_t nextRow;
  };
  for (const Case& c : {Case{1, 1, 1, 1, 2, 1}, Case{80, 3, 80, 3, 1, 4}, Case{88, 3, 8, 4, 9, 4},
                        Case{255, 1, 15, 4, 176, 2}, Case{80, 200, 80, 200, 1, 201}}) {
    ClearCanvas();
    TextCanvas.HighestRow = 0;
    SetCursor(c.column, c.row);
    PutChar('A');
    EXPECT_EQ(Cell(c.cellColumn, c.cellRow), 0x0741) << int(c.column) << "," << c.row;
    EXPECT_EQ(TextCanvas.CursorColumn, c.nextColumn) << int(c.column) << "," << c.row;
    EXPECT_EQ(TextCanvas.CursorRow, c.nextRow) << int(c.column) << "," << c.row;
    EXPECT_EQ(TextCanvas.HighestRow, std::max(c.row, c.nextRow));
  }
  // The next character goes into the very next cell: column 176 of row 2 is
  // the cell after column 255 of row 1.
  SetCursor(255, 1);
  PutChar('B');
  PutChar('C');
  EXPECT_EQ(Cell(16, 4), 0x0743);
}

TEST_F(CanvasOps, NothingLeavesTheCanvas) {
  struct Case {
    std::uint8_t column;
    std::uint32_t row;
  };
  // Past row 200, and past cell 15999 through a wide column.
  for (const Case& c : {Case{1, 201}, Case{88, 200}, Case{255, 200}, Case{1, 70000}}) {
    SetCursor(c.column, c.row);
    for (int i = 0; i < 300; ++i) PutChar('Z');
  }
  EXPECT_TRUE(NothingBeyondCanvas());
  // Row 0 (what a restored row 256 becomes) draws nothing until it wraps to row 1.
  for (int column : {1, 80, 200}) {
    SetCursor(static_cast<std::uint8_t>(column), 0);
    while (TextCanvas.CursorRow == 0) PutChar('Z');
    EXPECT_TRUE(CanvasBlank()) << column;
  }
}

TEST_F(CanvasOps, LineEndsAndRaises) {
  SetCursor(37, 9);
  PutLine(ShortString{});
  EXPECT_EQ(TextCanvas.CursorColumn, 1);
  EXPECT_EQ(TextCanvas.CursorRow, 10u);
  EXPECT_EQ(RowText(9, 80), std::string(80, ' '));

  SetCursor(5, 30);
  EXPECT_EQ(TextCanvas.HighestRow, 30u);
  SetCursor(5, 2);
  EXPECT_EQ(TextCanvas.HighestRow, 30u);

  PutLine(ShortString{"hi"});
  EXPECT_EQ(RowText(2, 6), "    hi");
  EXPECT_EQ(TextCanvas.CursorRow, 3u);

  // The row count stops at its top instead of wrapping to row 0.
  constexpr auto kTop = std::numeric_limits<std::uint32_t>::max();
  SetCursor(80, kTop);
  PutChar('x');
  EXPECT_EQ(TextCanvas.CursorRow, kTop);
  PutLine(ShortString{});
  EXPECT_EQ(TextCanvas.CursorRow, kTop);
  EXPECT_EQ(TextCanvas.HighestRow, kTop);
}

TEST_F(CanvasOps, AttributePartsStayIndependent) {
  struct Step {
    void (*operation)();
    std::uint8_t attribute;
  };
  // From 84h with blink on and bold off.
  TextCanvas.CanvasAttribute = 0x84;
  TextCanvas.BlinkFlag = true;
  for (const Step& step : {Step{BoldOn, 0x8C}, Step{[] { SetForeground(2); }, 0x8A},
                           Step{[] { SetBackground(1); }, 0x9A}, Step{BlinkOff, 0x1A},
                           Step{BoldOff, 0x12}, Step{BlinkOn, 0x92}}) {
    step.operation();
    EXPECT_EQ(TextCanvas.CanvasAttribute, step.attribute);
  }
  struct Case {
    std::uint8_t attribute;
    bool bold, blink;
    std::uint8_t background, expected;
  };
  for (const Case& c : {Case{0x1E, true, false, 4, 0x4E}, Case{0x9E, true, true, 4, 0xCE}}) {
    TextCanvas.CanvasAttribute = c.attribute;
    TextCanvas.BoldFlag = c.bold;
    TextCanvas.BlinkFlag = c.blink;
    SetBackground(c.background);
    EXPECT_EQ(TextCanvas.CanvasAttribute, c.expected);
  }
}

TEST_F(CanvasOps, InitGivesTheProgramStart) {
  TextCanvas = TextCanvasRecord{9, 99, 0xFF, true, true, 99};
  InitCanvas();
  EXPECT_EQ(TextCanvas.CursorColumn, 1);
  EXPECT_EQ(TextCanvas.CursorRow, 1u);
  EXPECT_EQ(TextCanvas.CanvasAttribute, 0x07);
  EXPECT_FALSE(TextCanvas.BoldFlag);
  EXPECT_FALSE(TextCanvas.BlinkFlag);
  EXPECT_EQ(TextCanvas.HighestRow, 0u);
}

}  // namespace
}  // namespace viewer
