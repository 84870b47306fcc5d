// Host keys as the PC sees them: scan code set 1 bytes for the keyboard
// controller and the BIOS key (character code, scan code) they stand for.
// Shared by every presenter, so a key means the same in a terminal, a window
// and a test script.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct KeyEvent {
  // Set 1 bytes in order: make codes, make + 80h on release, E0h before the
  // grey keys. May be empty for typed text that has no key of its own.
  std::vector<std::uint8_t> scanBytes;
  // What the BIOS keyboard handler puts into its buffer when it takes the
  // last byte (or at once, with IRQ 1 unmasked, when there are no bytes).
  std::optional<std::uint16_t> biosKey;  // character | scan << 8
  // Ctrl-Break (Ctrl-C in a terminal, closing the window): the BIOS sets its
  // Ctrl-Break flag when its handler takes the event.
  bool ctrlBreak = false;
};

enum class PcKey : std::uint8_t {
  Esc,
  Enter,
  Backspace,
  Tab,
  Space,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift,
  RightShift,
  Ctrl,
  Alt,
  CapsLock,
  NumLock,
  ScrollLock,
};

// Modifiers held with a key, as bits (terminals send 1 + these).
inline constexpr unsigned kShiftHeld = 1;
inline constexpr unsigned kAltHeld = 2;
inline constexpr unsigned kCtrlHeld = 4;

// Make code bytes of a key (with E0h for grey keys).
std::vector<std::uint8_t> MakeBytes(PcKey key);
// Break code bytes of a key.
std::vector<std::uint8_t> BreakBytes(PcKey key);
// A key going down (or repeating): make bytes and the BIOS key it gives,
// e.g. Up gives 00h/48h, Enter 0Dh/1Ch, Esc 1Bh/01h.
KeyEvent KeyDown(PcKey key);
// A key coming up: break bytes, no BIOS key.
KeyEvent KeyUp(PcKey key);
// The BIOS key (interrupt 16h function 00h) of a key struck with modifiers:
// Ctrl-Left 7300h, Ctrl-Home 7700h, Shift-F1 5400h, Alt-F1 6800h, Shift-Tab
// 0F00h, Ctrl-Enter 1C0Ah. None where only the enhanced keyboard functions
// have one (Alt-Left, Ctrl-Up, Alt-Enter), as function 00h drops those.
std::optional<std::uint16_t> BiosKeyWith(PcKey key, unsigned held);
// For terminals that report modifiers only with the key: the modifiers' make
// codes, then the key's make code with its BIOS key ...
KeyEvent KeyDown(PcKey key, unsigned held);
// ... and the key's break code, then the modifiers'.
KeyEvent KeyUp(PcKey key, unsigned held);
// The scan code of the US layout key that types printable ASCII `ascii`
// (with or without Shift), 0 for other characters.
std::uint8_t CharacterScan(std::uint8_t ascii);
// The BIOS key of that key struck with modifiers: plain or Shift the
// character itself, Ctrl its control code (Ctrl-[ 1A1Bh, Ctrl-\ 2B1Ch,
// Ctrl-6 071Eh, Ctrl-- 0C1Fh, Ctrl-2 0300h), Alt 00h with the scan code
// (Alt-X 2D00h, Alt-1 7800h). None where function 00h has none (Ctrl-1, Alt-;).
std::optional<std::uint16_t> CharacterBiosKey(std::uint8_t ascii, unsigned held);
// That key struck with modifiers whose own presses the PC never saw: their
// make codes, the key's make and break, their breaks; one event.
KeyEvent ModifiedCharacter(std::uint8_t ascii, unsigned held);
// A typed character (code page 437): the key of a US layout that makes it
// where there is one (with Shift around it for capitals and symbols), and the
// BIOS key character | scan << 8. Codes without a key (80h-FFh, say) come as
// a BIOS key with scan 0 and no scan bytes, as the Alt-number method gives.
std::vector<KeyEvent> TypedCharacter(std::uint8_t cp437, bool withRelease = true);
// Ctrl + letter (1 = A ... 26 = Z) as the BIOS reports it: code 1-26.
KeyEvent CtrlLetter(char letter);
// Ctrl-Break.
KeyEvent CtrlBreak();

}  // namespace platform
