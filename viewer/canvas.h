// The TextCanvas: 80 x 200 cells in colour text memory (cell i at bytes 2i
// and 2i + 1, character first), with its cursor, attribute and the highest
// row the cursor has reached. The display shows the cells straight from there.
#pragma once

#include <cstdint>

#include "viewer/short_string.h"

namespace viewer {

inline constexpr std::uint32_t kCanvasColumns = 80;
inline constexpr std::uint32_t kCanvasRows = 200;
inline constexpr std::uint32_t kCanvasCells = kCanvasColumns * kCanvasRows;
inline constexpr std::uint16_t kBlankCell = 0x0720;  // a space, light grey on black

struct TextCanvasRecord {
  std::uint8_t CursorColumn = 1;  // 1-80; a tab can take it beyond 80
  // Rows count on past 200 and never wrap (they stop at the type's maximum),
  // so a 70000-row file never draws from the top again. Readers that show
  // rows bound them by kCanvasRows themselves.
  std::uint32_t CursorRow = 1;
  std::uint8_t CanvasAttribute = 0x07;
  bool BoldFlag = false;
  bool BlinkFlag = false;
  std::uint32_t HighestRow = 0;
};
extern TextCanvasRecord TextCanvas;

// Program-start values; binds the canvas to the current machine's text memory.
void InitCanvas();
// All 16000 cells 0720h, cursor at column 1, row 1; attribute, flags and
// HighestRow stay. Also binds the canvas to the current machine.
void ClearCanvas();
// No clamping; raises HighestRow.
void SetCursor(std::uint8_t column, std::uint32_t row);
// Writes at the cursor (dropped beyond row 200) and advances, wrapping past
// column 80 into the next row.
void PutChar(std::uint8_t character);
void PutString(const ShortString& text);
// PutString, then column 1 of the next row.
void PutLine(const ShortString& text);
void BoldOn();
void BoldOff();
void BlinkOn();
void BlinkOff();
void SetForeground(std::uint8_t colour);  // 0-7
void SetBackground(std::uint8_t colour);  // 0-7

// The cell of column 1-80, row 1-200 as character | attribute << 8.
std::uint16_t CanvasCell(std::uint32_t column, std::uint32_t row);

}  // namespace viewer
