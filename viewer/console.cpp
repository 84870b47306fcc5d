#include "viewer/console.h"

#include <cstring>

#include "platform/bios/bios.h"
#include "platform/pc/pc.h"

namespace viewer {

std::uint8_t ConsoleAttr = 0x07;
std::uint8_t StartAttr = 0x07;
std::uint16_t VideoMode = 3;
bool DirectVideo = true;

namespace {

// The window is always the whole screen.
constexpr std::uint8_t kColumns = 80;
constexpr std::uint8_t kRows = 25;
constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint16_t kManyRows = 0x100;

// The scan code of a key without a character code, returned by the next GetKey.
std::uint8_t PendingScan = 0;

void RecordVideoMode() {
  VideoMode = platform::bios::CurrentVideoMode();
  if (platform::bios::CharacterRows() > kRows) VideoMode += kManyRows;
}

void StoreCell(std::uint8_t column, std::uint8_t row, std::uint8_t character) {
  std::uint8_t* cell = platform::TextMemory() + 2 * (row * kColumns + column);
  cell[0] = character;
  cell[1] = ConsoleAttr;
}

void BlankCells(std::uint8_t column, std::uint8_t row, std::uint8_t count) {
  for (std::uint8_t i = 0; i < count; ++i)
    StoreCell(static_cast<std::uint8_t>(column + i), row, kBlank);
}

void ScrollUp() {
  std::uint8_t* memory = platform::TextMemory();
  std::memmove(memory, memory + 2 * kColumns, 2 * kColumns * (kRows - 1));
  BlankCells(0, kRows - 1, kColumns);
}

// Line feed from a 0-based row: down one row, or scroll on the last one.
std::uint8_t NextRow(std::uint8_t row) {
  if (row + 1 < kRows) return static_cast<std::uint8_t>(row + 1);
  ScrollUp();
  return row;
}

// A character stored at the cursor, which moves on (to the next row after
// the last column).
void StoreAndAdvance(std::uint8_t& column, std::uint8_t& row, std::uint8_t character) {
  StoreCell(column, row, character);
  if (++column == kColumns) {
    column = 0;
    row = NextRow(row);
  }
}

void WriteDirect(std::uint8_t character) {
  const platform::bios::CursorPlace place = platform::bios::CursorPosition();
  std::uint8_t column = place.column;
  std::uint8_t row = place.row;
  switch (character) {
    case 7: platform::bios::WriteTeletype(character); return;  // the BIOS beep
    case 8:
      if (column > 0) --column;
      break;
    case 10: row = NextRow(row); break;
    case 13: column = 0; break;
    default: StoreAndAdvance(column, row, character);
  }
  platform::bios::SetCursorPosition(row, column);
}

// Ctrl-Break seen by the BIOS since the last look: the program ends here.
void CheckCtrlBreak() {
  if (!platform::bios::CtrlBreakSeen()) return;
  platform::bios::ClearCtrlBreak();
  platform::bios::FlushKeyBuffer();
  WriteText(ShortString{"^C"});
  WriteLine();
  EndProgram(255);
}

}  // namespace

void InitConsole() {
  const std::uint8_t mode = platform::bios::CurrentVideoMode();
  if (mode != 7 && mode > 3) platform::bios::SetVideoMode(3);
  RecordVideoMode();
  StartAttr = platform::bios::ReadCharacterAndAttribute().attribute & 0x7F;
  ConsoleAttr = StartAttr;
  DirectVideo = true;
  PendingScan = 0;
}

void MoveCursor(std::uint8_t column, std::uint8_t row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  platform::bios::SetCursorPosition(static_cast<std::uint8_t>(row - 1),
                                    static_cast<std::uint8_t>(column - 1));
}

std::uint8_t ConsoleColumn() {
  return static_cast<std::uint8_t>(platform::bios::CursorPosition().column + 1);
}

std::uint8_t ConsoleRow() {
  return static_cast<std::uint8_t>(platform::bios::CursorPosition().row + 1);
}

void ClearConsole() {
  for (std::uint8_t row = 0; row < kRows; ++row) BlankCells(0, row, kColumns);
  platform::bios::SetCursorPosition(0, 0);
}

void ClearToLineEnd() {
  const platform::bios::CursorPlace place = platform::bios::CursorPosition();
  BlankCells(place.column, place.row, static_cast<std::uint8_t>(kColumns - place.column));
}

void SetTextColour(std::uint8_t colour) {
  ConsoleAttr = static_cast<std::uint8_t>((ConsoleAttr & 0x70) | (colour & 0x0F));
  if ((colour & 0xF0) != 0) ConsoleAttr |= 0x80;
}

void SetTextBackground(std::uint8_t colour) {
  ConsoleAttr = static_cast<std::uint8_t>((ConsoleAttr & 0x8F) | ((colour & 0x07) << 4));
}

void WriteChar(std::uint8_t character) {
  CheckCtrlBreak();
  if (DirectVideo) {
    WriteDirect(character);
  } else {
    platform::bios::WriteTeletype(character);
  }
}

void WriteText(const ShortString& text) {
  for (int i = 0; i < text.length; ++i) WriteChar(text.chars[i]);
}

void WriteGlyphs(const ShortString& text) {
  CheckCtrlBreak();
  const platform::bios::CursorPlace place = platform::bios::CursorPosition();
  std::uint8_t column = place.column;
  std::uint8_t row = place.row;
  for (int i = 0; i < text.length; ++i) StoreAndAdvance(column, row, text.chars[i]);
  platform::bios::SetCursorPosition(row, column);
}

void WriteLine() {
  WriteChar(13);
  WriteChar(10);
}

std::uint8_t GetKey() {
  if (PendingScan != 0) {
    const std::uint8_t scan = PendingScan;
    PendingScan = 0;
    return scan;
  }
  CheckCtrlBreak();
  const platform::bios::Key key = platform::bios::ReadKey();
  // Ctrl-Break while waiting ends the program before the key is seen.
  CheckCtrlBreak();
  if (key.character == 0) PendingScan = key.scan;
  return key.character;
}

// The platform's busy-wait is calibrated against the machine's clock, which
// stands in for the BIOS timer tick the delay loop was counted against.
void DelayMs(std::uint16_t milliseconds) {
  platform::DelayMicroseconds(std::uint32_t{milliseconds} * 1000);
}

void SetTextMode(std::uint16_t mode) {
  // The low byte is the BIOS mode; the viewer only ever asks for 3.
  platform::bios::SetVideoMode(static_cast<std::uint8_t>(mode & 0xFF));
  RecordVideoMode();
  ConsoleAttr = StartAttr;
}

void EndProgram(std::uint8_t exitCode) {
  platform::ExitProgram(exitCode);
}

}  // namespace viewer
