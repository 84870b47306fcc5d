// The one small interface between the machine and whatever shows it: a
// terminal, a window, or a test. A presenter never knows which program runs;
// it sees the display state and hands input to the machine.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "platform/pc/keys.h"
#include "platform/pc/time.h"

namespace platform {

// What the VGA shows at a frame, read from its registers.
struct DisplayState {
  const std::uint8_t* textMemory = nullptr;         // 32 KiB, cell i at bytes 2i, 2i + 1
  std::uint16_t startAddress = 0;                   // in cells (CRTC 0Ch/0Dh)
  std::uint8_t presetRowScan = 0;                   // CRTC 08h bits 0-4
  bool nineDot = true;                              // sequencer clocking mode bit 0 clear
  std::uint8_t panning = 8;                         // attribute register 13h
  std::array<std::uint8_t, 16> attributePalette{};  // attribute registers 00h-0Fh
  const std::uint8_t* dac = nullptr;                // 256 entries of red, green, blue, 0-63 each
  bool blinkEnabled = true;                         // attribute mode control bit 3
  std::uint16_t cursorLocation = 0;                 // CRTC 0Eh/0Fh, in cells
  std::uint8_t cursorStart = 6;                     // CRTC 0Ah (bit 5: cursor off)
  std::uint8_t cursorEnd = 7;                       // CRTC 0Bh
  std::uint8_t rows = 25;
  std::uint64_t frameNumber = 0;  // blink phase: characters on a 32-frame cycle, cursor on 16
  bool vga = true;                // false: a display the programs cannot use
};

// Where a presenter puts input.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // A key event at an emulated time (not earlier than the last one queued).
  virtual void QueueKey(Picoseconds when, const KeyEvent& event) = 0;
  virtual Picoseconds Now() const = 0;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // A frame is due: once per emulated frame, and at once when the program
  // blocks waiting for a key.
  virtual void Present(const DisplayState& display) = 0;
  // Hands over the input that has arrived (or, in a script, fallen due).
  virtual void Poll(InputSink& sink) = 0;
  // Real time: returns after `timeout` or as soon as input may have arrived.
  // Virtual time: never called.
  virtual void WaitForInput(std::chrono::nanoseconds timeout) = 0;
  // The program blocks in a BIOS key read with an empty buffer.
  virtual void KeyWait(InputSink& sink) { (void)sink; }
  // BIOS teletype output of a machine without a usable display.
  virtual void Teletype(std::uint8_t character) { (void)character; }
  // Whether the host can show what the programs need (80 x 25 cells with
  // colour). A presenter that cannot is a machine without a VGA.
  virtual bool Usable() const { return true; }
  // Fills the first 80 x 25 cells of text memory and the cursor (0-based)
  // with the screen the program inherits, where the host lets us read it
  // back; false leaves the screen blank.
  virtual bool InheritScreen(std::uint8_t* textMemory, std::uint8_t& cursorRow,
                             std::uint8_t& cursorColumn) {
    (void)textMemory, (void)cursorRow, (void)cursorColumn;
    return false;
  }
};

// Hears the PC speaker (a sound output, or a test).
class SpeakerListener {
 public:
  virtual ~SpeakerListener() = default;
  virtual void SpeakerChanged(Picoseconds when, std::uint32_t frequencyHz) = 0;
};

}  // namespace platform
