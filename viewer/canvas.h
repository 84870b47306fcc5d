// The TextCanvas: 80 x 200 cells in colour text memory (cell i at bytes 2i
// and 2i + 1, character first), with its cursor, attribute and the highest
// row the cursor has reached. The display shows the cells straight from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The page the canvas draws on: the viewer's is 80 x 200 cells of text
// memory. The render tool gives one of its own, of any width up to 255
// columns, whose rows grow as the cursor reaches them (up to MostRows), so
// that its memory follows the picture, never the file.
struct CanvasPageRecord {
  std::uint32_t Columns = kCanvasColumns;
  std::uint32_t Rows = kCanvasRows;               // rows the cells hold now
  std::uint32_t MostRows = kCanvasRows;           // rows they may grow to
  std::vector<std::uint8_t>* OwnCells = nullptr;  // null: text memory
};
extern CanvasPageRecord CanvasPage;
// The text memory of the machine the canvas was last bound to. Fetched at
// InitCanvas and ClearCanvas, not per character: every load starts with a
// clear, and each platform call is a safe point with work of its own.
extern std::uint8_t* CanvasCells;

// Program-start values; binds the canvas to the current machine's text memory.
void InitCanvas();
// All cells of the page 0720h (the 16000 of text memory), cursor at column 1,
// row 1; attribute, flags and HighestRow stay. Also binds the canvas to the
// current machine, or to the page's own cells.
void ClearCanvas();
// No clamping; raises HighestRow.
void SetCursor(std::uint8_t column, std::uint32_t row);
// Writes at the cursor (dropped beyond the page's rows) and advances, wrapping
// past the page's last column into the next row.
void PutChar(std::uint8_t character);
void PutString(const ShortString& text);
// PutChars where the characters reach the end of the row or start beyond it.
void PutCharsAcrossRows(const std::uint8_t* characters, std::size_t count);
// PutChar for each of `count` characters, with one bounds check per row;
// inline for the common case of characters that end before the row does.
inline void PutChars(const std::uint8_t* characters, std::size_t count) {
  const std::uint32_t column = TextCanvas.CursorColumn;
  const std::uint32_t rowIndex = TextCanvas.CursorRow - 1;
  if (column + count > CanvasPage.Columns || rowIndex >= CanvasPage.Rows) {
    PutCharsAcrossRows(characters, count);
    return;
  }
  const std::uint8_t attribute = TextCanvas.CanvasAttribute;
  std::uint8_t* cell = CanvasCells + 2 * (rowIndex * CanvasPage.Columns + column - 1);
  for (std::size_t i = 0; i < count; ++i) {
    cell[2 * i] = characters[i];
    cell[2 * i + 1] = attribute;
  }
  TextCanvas.CursorColumn = static_cast<std::uint8_t>(column + count);
  if (TextCanvas.CursorRow > TextCanvas.HighestRow) TextCanvas.HighestRow = TextCanvas.CursorRow;
}
// PutString, then column 1 of the next row.
void PutLine(const ShortString& text);
// Bit 3 of the attribute is always BoldFlag and bit 7 BlinkFlag.
inline void BoldOn() {
  TextCanvas.CanvasAttribute |= 0x08;
  TextCanvas.BoldFlag = true;
}
inline void BoldOff() {
  TextCanvas.CanvasAttribute &= 0xF7;
  TextCanvas.BoldFlag = false;
}
inline void BlinkOn() {
  TextCanvas.CanvasAttribute |= 0x80;
  TextCanvas.BlinkFlag = true;
}
inline void BlinkOff() {
  TextCanvas.CanvasAttribute &= 0x7F;
  TextCanvas.BlinkFlag = false;
}
// 0-7; bold keeps its bit.
inline void SetForeground(std::uint8_t colour) {
  TextCanvas.CanvasAttribute =
      static_cast<std::uint8_t>((TextCanvas.CanvasAttribute & 0xF0) | (colour & 0x07));
  if (TextCanvas.BoldFlag) {
    BoldOn();
  } else {
    BoldOff();
  }
}
// 0-7; blink keeps its bit.
inline void SetBackground(std::uint8_t colour) {
  TextCanvas.CanvasAttribute =
      static_cast<std::uint8_t>((TextCanvas.CanvasAttribute & 0x8F) | ((colour & 0x07) << 4));
  if (TextCanvas.BlinkFlag) {
    BlinkOn();
  } else {
    BlinkOff();
  }
}
// The whole attribute, the flags following bits 3 and 7.
inline void SetAttribute(std::uint8_t attribute) {
  TextCanvas.CanvasAttribute = attribute;
  TextCanvas.BoldFlag = (attribute & 0x08) != 0;
  TextCanvas.BlinkFlag = (attribute & 0x80) != 0;
}

// The cell of a column and row of the page as character | attribute << 8.
std::uint16_t CanvasCell(std::uint32_t column, std::uint32_t row);

}  // namespace viewer
