// The one small interface between the machine and whatever shows it: a
// terminal, a window, or a test. A presenter never knows which program runs;
// it sees the display state and hands input to the machine.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/pc/display.h"
#include "platform/pc/keys.h"
#include "platform/pc/time.h"

namespace platform {

// Where a presenter puts input.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // A key event at an emulated time (not earlier than the last one queued).
  virtual void QueueKey(Picoseconds when, const KeyEvent& event) = 0;
  virtual Picoseconds Now() const = 0;
  // Where the host is on the emulated timeline, never later than Now(): the
  // time of what a presenter reads now, which a real-time machine sleeping
  // ahead of the host has passed already.
  virtual Picoseconds HostNow() const { return Now(); }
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
  // How many frames from `display`'s on show the same picture while nothing
  // but the frame number changes (blink): a machine waiting for a key need
  // not present again before then. At least 1.
  virtual std::uint64_t FramesAlike(const DisplayState& display) const {
    (void)display;
    return 1;
  }
  // The program blocks in a BIOS key read with an empty buffer.
  virtual void KeyWait(InputSink& sink) { (void)sink; }
  // The program has ended: `keys` (BIOS keys, oldest first) were struck and
  // never read. A presenter whose host goes on reading (a shell) hands them on.
  virtual void HandBackKeys(const std::vector<std::uint16_t>& keys) { (void)keys; }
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

}  // namespace platform
