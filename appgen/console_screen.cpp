// The screen side of the console: cells written straight into colour text
// memory, the BIOS cursor kept on the console's cursor.
#include <cstddef>

#include "appgen/console.h"
#include "platform/bios/bios.h"
#include "platform/pc/pc.h"

namespace appgen {

int CursorRow = 1;
int CursorColumn = 1;
std::uint8_t CurrentAttribute = 7;

namespace {

constexpr std::uint8_t kBlank = ' ';

void PutCell(int row, int column, std::uint8_t character) {
  std::uint8_t* memory = platform::TextMemory();
  const std::size_t at = static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1) * 2;
  memory[at] = character;
  memory[at + 1] = CurrentAttribute;
}

void ShowCursor() {
  platform::bios::SetCursorPosition(static_cast<std::uint8_t>(CursorRow - 1),
                                    static_cast<std::uint8_t>(CursorColumn - 1));
}

// Rows 2-24 move up one row; row 24 comes in blank; row 25 stays.
void ScrollTextWindow() {
  std::uint8_t* memory = platform::TextMemory();
  constexpr std::size_t kRowBytes = kScreenColumns * 2;
  for (std::size_t i = 0; i < (kTextWindowRows - 1) * kRowBytes; ++i) {
    memory[i] = memory[i + kRowBytes];
  }
  for (int column = 1; column <= kScreenColumns; ++column) PutCell(kTextWindowRows, column, kBlank);
}

}  // namespace

void ClearScreen() {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) PutCell(row, column, kBlank);
  }
  CursorRow = 1;
  CursorColumn = 1;
  ShowCursor();
}

void SetColour(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    ErrorReport(5, kStatementSetColour);
  }
  const int blink = foreground >= 16 ? 0x80 : 0;
  CurrentAttribute = static_cast<std::uint8_t>(blink | (background % 8) << 4 | (foreground % 16));
}

void Locate(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    ErrorReport(5, kStatementLocate);
  }
  CursorRow = row;
  CursorColumn = column;
  ShowCursor();
}

void PrintText(const std::string& text) {
  for (char character : text) {
    PutCell(CursorRow, CursorColumn, static_cast<std::uint8_t>(character));
    if (++CursorColumn > kScreenColumns) NewLine();
  }
  ShowCursor();
}

void NewLine() {
  if (CursorRow >= kTextWindowRows) {
    ScrollTextWindow();
    CursorRow = kTextWindowRows;
  } else {
    ++CursorRow;
  }
  CursorColumn = 1;
  ShowCursor();
}

void PrintLine(const std::string& text) {
  PrintText(text);
  NewLine();
}

void NextZone() {
  const int column = CursorColumn - 1;
  const int blanks = kZoneWidth - column % kZoneWidth;
  if (column + blanks + kZoneWidth >= kScreenColumns) {
    NewLine();
  } else {
    PrintText(std::string(static_cast<std::size_t>(blanks), ' '));
  }
}

// The line editor's erase: one cell back (over a row end, never past the top
// left corner), blanked, the cursor left on it.
void EraseBehindCursor() {
  if (CursorColumn > 1) {
    --CursorColumn;
  } else if (CursorRow > 1) {
    --CursorRow;
    CursorColumn = kScreenColumns;
  }
  PutCell(CursorRow, CursorColumn, kBlank);
  ShowCursor();
}

}  // namespace appgen
