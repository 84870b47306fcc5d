#include "viewer/canvas.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/pc/pc.h"

namespace viewer {

TextCanvasRecord TextCanvas;
CanvasPageRecord CanvasPage;
std::uint8_t* CanvasCells = nullptr;

namespace {

constexpr std::uint32_t kLastRow = std::numeric_limits<std::uint32_t>::max();

void Raise() {
  if (TextCanvas.CursorRow > TextCanvas.HighestRow) TextCanvas.HighestRow = TextCanvas.CursorRow;
}

void NextRow() {
  if (TextCanvas.CursorRow != kLastRow) ++TextCanvas.CursorRow;
}

void Blank(std::uint8_t* cells, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    cells[2 * i] = static_cast<std::uint8_t>(kBlankCell & 0xFF);
    cells[2 * i + 1] = static_cast<std::uint8_t>(kBlankCell >> 8);
  }
}

// Whether the page holds row `rowIndex` (0-based), growing its own cells by
// doubling when it may.
bool Reach(std::uint32_t rowIndex) {
  if (rowIndex < CanvasPage.Rows) return true;
  if (!CanvasPage.OwnCells || rowIndex >= CanvasPage.MostRows) return false;
  const auto rows = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      CanvasPage.MostRows, std::max<std::uint64_t>(rowIndex + 1ull, 2ull * CanvasPage.Rows)));
  std::vector<std::uint8_t>& cells = *CanvasPage.OwnCells;
  const std::size_t had = cells.size() / 2;
  cells.resize(std::size_t{2} * rows * CanvasPage.Columns);
  Blank(cells.data() + 2 * had, cells.size() / 2 - had);
  CanvasCells = cells.data();
  CanvasPage.Rows = rows;
  return true;
}

}  // namespace

void InitCanvas() {
  TextCanvas = TextCanvasRecord{};
  CanvasPage = CanvasPageRecord{};
  CanvasCells = platform::TextMemory();
}

void ClearCanvas() {
  if (CanvasPage.OwnCells) {
    std::vector<std::uint8_t>& cells = *CanvasPage.OwnCells;
    cells.resize(std::size_t{2} * CanvasPage.Rows * CanvasPage.Columns);
    CanvasCells = cells.data();
    Blank(CanvasCells, cells.size() / 2);
  } else {
    CanvasCells = platform::TextMemory();
    Blank(CanvasCells, kCanvasCells);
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
  // Linear addressing: a column beyond the last lands in the rows below. Row
  // 0 (a restored row 256) and everything past the page's rows is dropped.
  const std::uint32_t columns = CanvasPage.Columns;
  const std::uint32_t rowIndex = TextCanvas.CursorRow - 1;
  if (rowIndex != kLastRow) {
    const std::uint64_t index = std::uint64_t{rowIndex} * columns + TextCanvas.CursorColumn - 1;
    if (index / columns <= kLastRow && Reach(static_cast<std::uint32_t>(index / columns))) {
      CanvasCells[2 * index] = character;
      CanvasCells[2 * index + 1] = TextCanvas.CanvasAttribute;
    }
  }
  // Wide enough for column 255 + 1; one subtraction keeps the addressing linear.
  std::uint32_t column = TextCanvas.CursorColumn + 1u;
  if (column > columns) {
    column -= columns;
    NextRow();
  }
  TextCanvas.CursorColumn = static_cast<std::uint8_t>(column);
  Raise();
}

void PutCharsAcrossRows(const std::uint8_t* characters, std::size_t count) {
  const std::uint8_t attribute = TextCanvas.CanvasAttribute;
  const std::uint32_t columns = CanvasPage.Columns;
  // A column beyond the last (after a tab) wraps at each character until it is back in the row.
  while (count > 0 && TextCanvas.CursorColumn > columns) {
    PutChar(*characters++);
    --count;
  }
  std::uint32_t column = TextCanvas.CursorColumn;
  while (count > 0) {
    const std::uint32_t run =
        static_cast<std::uint32_t>(std::min<std::size_t>(count, columns + 1 - column));
    const std::uint32_t rowIndex = TextCanvas.CursorRow - 1;
    if (Reach(rowIndex)) {
      std::uint8_t* cell = CanvasCells + 2 * (std::size_t{rowIndex} * columns + column - 1);
      for (std::uint32_t i = 0; i < run; ++i) {
        cell[2 * i] = characters[i];
        cell[2 * i + 1] = attribute;
      }
    }
    characters += run;
    count -= run;
    column += run;
    if (column > columns) {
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
  const std::size_t index = std::size_t{row - 1} * CanvasPage.Columns + (column - 1);
  const std::uint8_t* cells = CanvasPage.OwnCells ? CanvasPage.OwnCells->data() : platform::TextMemory();
  return static_cast<std::uint16_t>(cells[2 * index] | (cells[2 * index + 1] << 8));
}

}  // namespace viewer
