// The BIOS services the programs call, named after what they do, with the
// interrupt and function they stand for.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::bios {

// --- int 10h, video ---

// 00h: set mode. Mode 3 clears text memory to 0720h, loads the standard
// palette (attribute registers and the 64 DAC entries), 9-dot cells, cursor
// shape 06h/07h at row 0, column 0, start address 0.
void SetVideoMode(std::uint8_t mode);
// 0Fh: the current video mode.
std::uint8_t CurrentVideoMode();
// 11h/30h: the number of character rows on the screen (DL + 1).
std::uint8_t CharacterRows();
// 01h: cursor shape; bit 5 of `start` hides the cursor.
void SetCursorShape(std::uint8_t start, std::uint8_t end);
// 02h / 03h: cursor position of page 0, 0-based.
void SetCursorPosition(std::uint8_t row, std::uint8_t column);
struct CursorPlace {
  std::uint8_t row;
  std::uint8_t column;
};
CursorPlace CursorPosition();
// 08h: character and attribute at the cursor of page 0.
struct CharacterCell {
  std::uint8_t character;
  std::uint8_t attribute;
};
CharacterCell ReadCharacterAndAttribute();
// 0Eh: teletype output at the cursor (bell, backspace, CR, LF, scrolling).
void WriteTeletype(std::uint8_t character);
// 10h/00h: one attribute controller register.
void SetPaletteRegister(std::uint8_t index, std::uint8_t value);
// 10h/03h: attribute bit 7 as blink (true, the mode 3 setting) or as the
// background's bright bit (attribute mode control bit 3).
void SetBlinking(bool blink);
// 11h/00h: load a user font into character generator block `block` (0-7),
// as ES:BP, CX, DX, BL and BH give it: `count` glyphs from `first`, `height`
// bytes each (1-32). The CRTC's character height stays: the viewer's cells
// remain 16 scan lines, a shorter font's rows below it blank.
void LoadUserFont(const std::uint8_t* table, std::uint16_t count, std::uint16_t first,
                  std::uint8_t block, std::uint8_t height);
// 11h/04h: the ROM's 8 x 16 font into block `block`.
void LoadRomFont(std::uint8_t block);
// 11h/03h: character map select (sequencer 03h): the blocks attribute bit 3
// chooses between, for 512 characters.
void SetCharacterMapSelect(std::uint8_t select);
// 1Ah/00h: read display combination code. `status` is 1Ah when the BIOS
// supports the function (a VGA BIOS), anything else otherwise.
struct DisplayCombination {
  std::uint8_t status;
  std::uint8_t active;
  std::uint8_t alternate;
};
DisplayCombination ReadDisplayCombination();

// --- int 16h, keyboard ---

struct Key {
  std::uint8_t character;  // 0 for keys without a character code
  std::uint8_t scan;
};
// 00h: waits for a key and takes it out of the buffer.
Key ReadKey();
// 01h: the next key, left in the buffer; nothing when the buffer is empty.
std::optional<Key> PeekKey();
// Empties the key buffer.
void FlushKeyBuffer();
// The keys struck that no program has read, oldest first (character | scan
// << 8): those in the buffer, then those still on their way from the
// keyboard. Takes none and lets no time pass.
std::vector<std::uint16_t> KeysUnread();
// The BIOS Ctrl-Break flag (0040h:0071h bit 7), set by the keyboard handler.
bool CtrlBreakSeen();
void ClearCtrlBreak();

// --- int 1Ah, time of day ---

// 00h: ticks since midnight (18.2065 a second).
std::uint32_t TimerTicks();

}  // namespace platform::bios
