#include "viewer/canvas.h"

#include <cstring>
#include <limits>

#include "platform/pc/pc.h"

namespace viewer {

TextCanvasRecord TextCanvas;

namespace {

constexpr std::uint32_t kLastRow = std::numeric_limits<std::uint32_t>::max();

// The text memory of the machine the canvas was last bound to. Fetched at
// InitCanvas and ClearCanvas, not per character: every load starts with a
// clear, and each platform call is a safe point with work of its own.
std::uint8_t* Cells = nullptr;

void Raise() {
  if (TextCanvas.CursorRow > TextCanvas.HighestRow) TextCanvas.HighestRow = TextCanvas.CursorRow;
}

void NextRow() {
  if (TextCanvas.CursorRow != kLastRow) ++TextCanvas.CursorRow;
}

}  // namespace

void InitCanvas() {
  TextCanvas = TextCanvasRecord{};
  Cells = platform::TextMemory();
}

void ClearCanvas() {
  Cells = platform::TextMemory();
  for (std::uint32_t i = 0; i < kCanvasCells; ++i) {
    Cells[2 * i] = static_cast<std::uint8_t>(kBlankCell & 0xFF);
    Cells[2 * i + 1] = static_cast<std::uint8_t>(kBlankCell >> 8);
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
      Cells[2 * index] = character;
      Cells[2 * index + 1] = TextCanvas.CanvasAttribute;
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

void BoldOn() {
  TextCanvas.CanvasAttribute |= 0x08;
  TextCanvas.BoldFlag = true;
}

void BoldOff() {
  TextCanvas.CanvasAttribute &= 0xF7;
  TextCanvas.BoldFlag = false;
}

void BlinkOn() {
  TextCanvas.CanvasAttribute |= 0x80;
  TextCanvas.BlinkFlag = true;
}

void BlinkOff() {
  TextCanvas.CanvasAttribute &= 0x7F;
  TextCanvas.BlinkFlag = false;
}

void SetForeground(std::uint8_t colour) {
  TextCanvas.CanvasAttribute =
      static_cast<std::uint8_t>((TextCanvas.CanvasAttribute & 0xF0) | (colour & 0x07));
  if (TextCanvas.BoldFlag) {
    BoldOn();
  } else {
    BoldOff();
  }
}

void SetBackground(std::uint8_t colour) {
  TextCanvas.CanvasAttribute =
      static_cast<std::uint8_t>((TextCanvas.CanvasAttribute & 0x8F) | ((colour & 0x07) << 4));
  if (TextCanvas.BlinkFlag) {
    BlinkOn();
  } else {
    BlinkOff();
  }
}

std::uint16_t CanvasCell(std::uint32_t column, std::uint32_t row) {
  const std::uint32_t index = (row - 1) * kCanvasColumns + (column - 1);
  const std::uint8_t* cells = platform::TextMemory();
  return static_cast<std::uint16_t>(cells[2 * index] | (cells[2 * index + 1] << 8));
}

}  // namespace viewer
