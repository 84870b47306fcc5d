// Inside the machine: the devices on the one timeline and the safe points
// where what has fallen due is served. Private to the PC and its BIOS.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/bios_data_area.h"
#include "platform/pc/clock.h"
#include "platform/pc/display.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/machine.h"
#include "platform/pc/pic.h"
#include "platform/pc/pit.h"
#include "platform/pc/program_exit.h"
#include "platform/pc/vga.h"

namespace platform {

// What the BIOS puts into the machine at power-on (bios/power_on.cpp): its
// handlers of IRQ 0 and IRQ 1, and the screen rows it has set up.
struct Firmware {
  void (*timerTick)(Machine::Impl& machine) = nullptr;                               // int 08h
  void (*keyboardInterrupt)(Machine::Impl& machine, const KeyByte& byte) = nullptr;  // int 09h
  std::uint8_t (*screenRows)(const Machine::Impl& machine) = nullptr;
};

struct Machine::Impl {
  // Makes `self` the current machine until the Impl goes.
  Impl(MachineOptions machineOptions, Presenter& host, Machine& self, HostTimeSource hostTime);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // A platform call: the host clock caught up with (real time: slept
  // through when the program is ahead), what has fallen due served, and
  // the call's bus cost.
  void SafePoint();
  void ServeDue();
  // The earliest event ahead: a keyboard byte, an IRQ 0, a frame.
  Picoseconds NextEvent() const;
  // Lets emulated time pass to `until` with everything served on the way.
  void PassTime(Picoseconds until);
  // Real time: the one wait on the host. Sleeps until the host reaches
  // `until` or, with `wakeOnKey`, a key is queued; input is polled at every
  // wake-up. With `clockFollows` the emulated clock moves with the host.
  void SleepUntil(Picoseconds until, bool wakeOnKey, bool clockFollows);
  // Real time, once per slice of emulated time: catches up with the host or
  // sleeps until it has caught up, then sets the end of the next slice.
  void KeepPace();
  // A BIOS key wait's step: time to the next event. In real time with no
  // key on its way the machine sleeps until input or the next event that
  // anyone sees (a program's own timer tick, a picture that changes by
  // itself, at most a second); the timer ticks and frames that fell due
  // meanwhile are served on waking, the frames shown once.
  void AwaitKey();
  // Whether a key can still reach the BIOS buffer without new input.
  bool KeyOnItsWay() const;

  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);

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
  Firmware firmware;
  Vga vga;
  Pic pic;
  KeyboardController keyboard;
  Pit pit;
  void (*timerHandler)() = nullptr;  // a program's own int 08h
  bool inInterrupt = false;
  std::uint64_t frames = 0;
  std::uint64_t keysQueued = 0;
  Picoseconds paceCheck = 0;  // real time: where the slice ends
  // The skip of a polling loop on Input Status #1 needs the read before.
  bool lastWasStatus = false;
  std::uint8_t lastStatus = 0;
  Machine* previous = nullptr;
};

Machine::Impl& CurrentMachine();

}  // namespace platform
