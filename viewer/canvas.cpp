#include "viewer/canvas.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/pc/pc.h"

namespace viewer {

TextCanvasRecord TextCanvas;
std::uint8_t* CanvasCells = nullptr;

namespace {

constexpr std::uint32_t kLastRow = std::numeric_limits<std::uint32_t>::max();

void Raise() {
  if (TextCanvas.CursorRow > TextCanvas.HighestRow) TextCanvas.HighestRow = TextCanvas.CursorRow;
}

void NextRow() {
  if (TextCanvas.CursorRow != kLastRow) ++TextCanvas.CursorRow;
}

}  // namespace

void InitCanvas() {
  TextCanvas = TextCanvasRecord{};
  CanvasCells = platform::TextMemory();
}

void ClearCanvas() {
  std::uint8_t* const cells = CanvasCells = platform::TextMemory();
  for (std::uint32_t i = 0; i < kCanvasCells; ++i) {
    cells[2 * i] = static_cast<std::uint8_t>(kBlankCell & 0xFF);
    cells[2 * i + 1] = static_cast<std::uint8_t>(kBlankCell >> 8);
  }
  TextCanvas.CursorColumn = 1;
  TextCanvas.CursorRow = 1;
}

void SetCursor(std::uint8_t column, std::uint32_t row) {
  TextCanvas.CursorColumn = column;
  TextCanvas.CursorRow = row;
  Raise();
}

void PutChar(std::uint8_t character) {
  // Linear addressing: a column beyond 80 lands in the rows below. Row 0
  // (a restored row 256) and everything past row 200 is dropped.
  const std::uint32_t rowIndex = TextCanvas.CursorRow - 1;
  if (rowIndex < kCanvasRows) {
    const std::uint32_t index = rowIndex * kCanvasColumns + TextCanvas.CursorColumn - 1;
    if (index < kCanvasCells) {
      CanvasCells[2 * index] = character;
      CanvasCells[2 * index + 1] = TextCanvas.CanvasAttribute;
    }
  }
  // Wide enough for column 255 + 1; one subtraction keeps the addressing linear.
  std::uint32_t column = TextCanvas.CursorColumn + 1u;
  if (column > kCanvasColumns) {
    column -= kCanvasColumns;
    NextRow();
  }
  TextCanvas.CursorColumn = static_cast<std::uint8_t>(column);
  Raise();
}

void PutCharsAcrossRows(const std::uint8_t* characters, std::size_t count) {
  const std::uint8_t attribute = TextCanvas.CanvasAttribute;
  // A column beyond 80 (after a tab) wraps at each character until it is back in the row.
  while (count > 0 && TextCanvas.CursorColumn > kCanvasColumns) {
    PutChar(*characters++);
    --count;
  }
  std::uint32_t column = TextCanvas.CursorColumn;
  while (count > 0) {
    const std::uint32_t run =
        static_cast<std::uint32_t>(std::min<std::size_t>(count, kCanvasColumns + 1 - column));
    const std::uint32_t rowIndex = TextCanvas.CursorRow - 1;
    if (rowIndex < kCanvasRows) {
      std::uint8_t* cell = CanvasCells + 2 * (rowIndex * kCanvasColumns + column - 1);
      for (std::uint32_t i = 0; i < run; ++i) {
        cell[2 * i] = characters[i];
        cell[2 * i + 1] = attribute;
      }
    }
    characters += run;
    count -= run;
    column += run;
    if (column > kCanvasColumns) {
      column = 1;
      NextRow();
    }
  }
  TextCanvas.CursorColumn = static_cast<std::uint8_t>(column);
  Raise();
}

void PutString(const ShortString& text) {
  for (int i = 0; i < text.length; ++i) PutChar(text.chars[static_cast<std::size_t>(i)]);
  Raise();
}

void PutLine(const ShortString& text) {
  PutString(text);
  NextRow();
  TextCanvas.CursorColumn = 1;
  Raise();
}

std::uint16_t CanvasCell(std::uint32_t column, std::uint32_t row) {
  const std::uint32_t index = (row - 1) * kCanvasColumns + (column - 1);
  const std::uint8_t* cells = platform::TextMemory();
  return static_cast<std::uint16_t>(cells[2 * index] | (cells[2 * index + 1] << 8));
}

}  // namespace viewer
