// Inside the machine: the devices on the one timeline and the safe points
// where what has fallen due is served. Private to the platform.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bios/bios_data.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"
#include "platform/pc/pic.h"
#include "platform/pc/pit.h"
#include "platform/pc/vga.h"

namespace platform {

// Thrown by ExitProgram (and by a test presenter ending a run); caught only
// by the program runners.
struct ProgramExit {
  int code;
};

struct Machine::Impl {
  Impl(MachineOptions machineOptions, Presenter& host, Machine& self);

  // A platform call: the host clock caught up with (real time: slept
  // through when the program is ahead), what has fallen due served, and
  // the call's bus cost.
  void SafePoint();
  void ServeDue();
  // The earliest event ahead: a keyboard byte, an IRQ 0, a frame.
  Picoseconds NextEvent() const;
  // Lets emulated time pass to `until` with everything served on the way.
  void PassTime(Picoseconds until);
  // Real time: sleeps until the host reaches `until` or input arrives.
  void SleepUntil(Picoseconds until, bool wakeOnInput);
  // Whether a key can still reach the BIOS buffer without new input.
  bool KeyOnItsWay() const;

  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);

  void BiosTimerTick();
  // A byte of real-mode memory: text memory or the BIOS data area; nullptr
  // elsewhere.
  std::uint8_t* MemoryAt(std::uint16_t segment, std::uint16_t offset);
  DisplayState Display() const;

  Machine& machine;
  Presenter& presenter;
  MachineOptions options;
  Clock clock;
  std::array<std::uint8_t, kTextMemoryBytes> text{};
  BiosData bios;
  Vga vga;
  Pic pic;
  KeyboardController keyboard;
  BiosKeyboard biosKeyboard{bios};
  Pit pit;
  InterruptHandler timerHandler = nullptr;
  bool inInterrupt = false;
  std::uint64_t frames = 0;
  std::uint64_t keysQueued = 0;
  // The skip of a polling loop on Input Status #1 needs the read before.
  bool lastWasStatus = false;
  std::uint8_t lastStatus = 0;
  Machine* previous = nullptr;
};

Machine::Impl& CurrentMachine();

}  // namespace platform
