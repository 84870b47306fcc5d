#include "platform/bios/bios.h"

#include <algorithm>
#include <cstring>

#include "platform/bios/bios_data.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/pc/machine_impl.h"

namespace platform::bios {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// An int instruction: a safe point, and as long on the bus as a port access.
Machine::Impl& Call() {
  Machine::Impl& machine = CurrentMachine();
  machine.SafePoint();
  machine.clock.Advance(kPortAccessCost);
  return machine;
}

void PlaceCursor(Machine::Impl& machine, int row, int column) {
  machine.bios.SetByte(bda::kCursorColumn, static_cast<std::uint8_t>(column));
  machine.bios.SetByte(bda::kCursorRow, static_cast<std::uint8_t>(row));
  const auto cell = static_cast<std::uint16_t>(row * kColumns + column);
  machine.vga.SetCrtc(0x0E, static_cast<std::uint8_t>(cell >> 8));
  machine.vga.SetCrtc(0x0F, static_cast<std::uint8_t>(cell));
}

void ScrollUp(Machine::Impl& machine, std::uint8_t blankAttribute) {
  std::uint8_t* text = machine.text.data();
  std::memmove(text, text + 2 * kColumns, 2 * kColumns * (kRows - 1));
  for (int column = 0; column < kColumns; ++column) {
    text[2 * ((kRows - 1) * kColumns + column)] = ' ';
    text[2 * ((kRows - 1) * kColumns + column) + 1] = blankAttribute;
  }
}

// The BIOS beep: 896 Hz (divisor 533h) for an eighth of a second.
void Beep(Machine::Impl& machine) {
  const std::uint8_t gate = machine.pit.ReadSpeakerPort(machine.clock.Now());
  machine.pit.Write(0x43, 0xB6, machine.clock.Now());
  machine.pit.Write(0x42, 0x33, machine.clock.Now());
  machine.pit.Write(0x42, 0x05, machine.clock.Now());
  machine.pit.WriteSpeakerPort(static_cast<std::uint8_t>(gate | 3), machine.clock.Now());
  machine.PassTime(machine.clock.Now() + kPicosecondsPerSecond / 8);
  machine.pit.WriteSpeakerPort(static_cast<std::uint8_t>(gate & 0x0F & ~3), machine.clock.Now());
}

}  // namespace

void SetVideoMode(std::uint8_t mode) {
  Machine::Impl& machine = Call();
  // Every colour text mode comes out as mode 3 here; bit 7 keeps the memory.
  if ((mode & 0x80) == 0) {
    for (std::size_t i = 0; i < kTextMemoryBytes; i += 2) {
      machine.text[i] = ' ';
      machine.text[i + 1] = 0x07;
    }
  }
  machine.vga.LoadModeThree();
  BiosData& data = machine.bios;
  data.SetByte(bda::kVideoMode, static_cast<std::uint8_t>(mode & 0x7F));
  data.SetWord(bda::kColumns, kColumns);
  data.SetWord(bda::kPageSize, 2 * kColumns * kRows);
  data.SetByte(bda::kActivePage, 0);
  data.SetWord(bda::kCrtcPort, 0x3D4);
  data.SetByte(bda::kRowsMinusOne, kRows - 1);
  data.SetByte(bda::kCharacterHeight, 16);
  data.SetByte(bda::kCursorStart, 0x06);
  data.SetByte(bda::kCursorEnd, 0x07);
  PlaceCursor(machine, 0, 0);
}

std::uint8_t CurrentVideoMode() {
  return Call().bios.Byte(bda::kVideoMode);
}

std::uint8_t CharacterRows() {
  return static_cast<std::uint8_t>(Call().bios.Byte(bda::kRowsMinusOne) + 1);
}

void SetCursorShape(std::uint8_t start, std::uint8_t end) {
  Machine::Impl& machine = Call();
  machine.bios.SetByte(bda::kCursorStart, start);
  machine.bios.SetByte(bda::kCursorEnd, end);
  machine.vga.SetCrtc(0x0A, start);
  machine.vga.SetCrtc(0x0B, end);
}

void SetCursorPosition(std::uint8_t row, std::uint8_t column) {
  PlaceCursor(Call(), row, column);
}

CursorPlace CursorPosition() {
  const Machine::Impl& machine = Call();
  return {machine.bios.Byte(bda::kCursorRow), machine.bios.Byte(bda::kCursorColumn)};
}

CharacterCell ReadCharacterAndAttribute() {
  const Machine::Impl& machine = Call();
  const int row = machine.bios.Byte(bda::kCursorRow);
  const int column = machine.bios.Byte(bda::kCursorColumn);
  const std::size_t cell = static_cast<std::size_t>(row * kColumns + column) * 2 % kTextMemoryBytes;
  return {machine.text[cell], machine.text[cell + 1]};
}

void WriteTeletype(std::uint8_t character) {
  Machine::Impl& machine = Call();
  if (!machine.options.vga) machine.presenter.Teletype(character);
  int row = std::min<int>(machine.bios.Byte(bda::kCursorRow), kRows - 1);
  int column = std::min<int>(machine.bios.Byte(bda::kCursorColumn), kColumns - 1);
  // A new bottom row takes the attribute of the cell the cursor stands on.
  const auto attributeHere = [&] {
    return machine.text[static_cast<std::size_t>(row * kColumns + column) * 2 + 1];
  };
  switch (character) {
    case 0x07: Beep(machine); return;
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0D: column = 0; break;
    case 0x0A:
      if (row == kRows - 1) {
        ScrollUp(machine, attributeHere());
      } else {
        ++row;
      }
      break;
    default:
      machine.text[static_cast<std::size_t>(row * kColumns + column) * 2] = character;
      if (++column == kColumns) {
        column = 0;
        if (row == kRows - 1) {
          ScrollUp(machine, machine.text[static_cast<std::size_t>(row * kColumns) * 2 + 1]);
        } else {
          ++row;
        }
      }
  }
  PlaceCursor(machine, row, column);
}

void SetPaletteRegister(std::uint8_t index, std::uint8_t value) {
  Call().vga.SetAttribute(index, value);
}

void SetBlinking(bool blink) {
  Machine::Impl& machine = Call();
  const std::uint8_t mode = machine.vga.Attribute(0x10);
  machine.vga.SetAttribute(0x10, static_cast<std::uint8_t>(blink ? mode | 0x08 : mode & ~0x08));
}

void LoadUserFont(const std::uint8_t* table, std::uint16_t count, std::uint16_t first,
                  std::uint8_t block, std::uint8_t height) {
  Call().vga.LoadGlyphs(block & 7, first, count, height, table);
}

void LoadRomFont(std::uint8_t block) {
  Call().vga.UseRomFont(block & 7);
}

void SetCharacterMapSelect(std::uint8_t select) {
  Machine::Impl& machine = Call();
  machine.vga.Write(0x3C4, 0x03);
  machine.vga.Write(0x3C5, select);
}

DisplayCombination ReadDisplayCombination() {
  const Machine::Impl& machine = Call();
  if (!machine.options.vga) return {0x00, 0x00, 0x00};
  return {0x1A, 0x08, 0x00};  // VGA with colour display, no alternate
}

Key ReadKey() {
  Machine::Impl& machine = Call();
  // Each new wait (no key on its way since the presenter was last asked)
  // shows the screen at once and lets a script answer.
  std::uint64_t askedWithKeys = ~std::uint64_t{0};
  while (!BiosKeyboard(machine.bios).Peek()) {
    if (!machine.KeyOnItsWay() && askedWithKeys != machine.keysQueued) {
      askedWithKeys = machine.keysQueued;
      machine.presenter.Present(machine.Display());
      machine.presenter.Poll(machine.machine);
      machine.presenter.KeyWait(machine.machine);
      if (!machine.clock.RealTime() && !machine.KeyOnItsWay()) {
        throw ProgramExit{kInputExhausted};
      }
    }
    machine.AwaitKey();
  }
  const std::uint16_t key = *BiosKeyboard(machine.bios).Peek();
  BiosKeyboard(machine.bios).Pop();
  return {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8)};
}

std::optional<Key> PeekKey() {
  const std::optional<std::uint16_t> key = BiosKeyboard(Call().bios).Peek();
  if (!key) return std::nullopt;
  return Key{static_cast<std::uint8_t>(*key), static_cast<std::uint8_t>(*key >> 8)};
}

void FlushKeyBuffer() {
  BiosKeyboard(Call().bios).Flush();
}

std::vector<std::uint16_t> KeysUnread() {
  Machine::Impl& machine = CurrentMachine();
  std::vector<std::uint16_t> keys = BiosKeyboard(machine.bios).Contents();
  const std::vector<std::uint16_t> coming = machine.keyboard.BiosKeysOnTheirWay();
  keys.insert(keys.end(), coming.begin(), coming.end());
  return keys;
}

bool CtrlBreakSeen() {
  return (Call().bios.Byte(bda::kBreakFlag) & 0x80) != 0;
}

void ClearCtrlBreak() {
  BiosData& data = Call().bios;
  data.SetByte(bda::kBreakFlag, static_cast<std::uint8_t>(data.Byte(bda::kBreakFlag) & 0x7F));
}

std::uint32_t TimerTicks() {
  return Call().bios.Dword(bda::kTickCount);
}

}  // namespace platform::bios
