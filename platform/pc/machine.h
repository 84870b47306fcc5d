// The small PC: one emulated timeline and the devices on it. Exactly one
// machine is current at a time (the one constructed last and not yet
// destroyed); the free functions of pc.h, bios.h and dos.h act on it.
// Building a machine powers it on: its BIOS installs itself and sets mode 3
// (the constructor is the BIOS's, bios/power_on.cpp), so only code that
// links the BIOS builds one.
// Tests build a fresh machine per case with the headless presenter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/presenter.h"
#include "platform/pc/speaker.h"
#include "platform/pc/time.h"

namespace platform {

// RunOn's result when a program on the virtual clock waits for a key that no
// input can ever give (a test script used up).
inline constexpr int kInputExhausted = -1;

struct MachineOptions {
  ClockMode clock = ClockMode::Virtual;
  bool vga = true;  // false: no VGA BIOS (a display the programs cannot use)
};

class Machine final : public InputSink {
 public:
  // `hostTime`: where a real-time machine reads the host's clock (empty: the
  // steady clock).
  Machine(MachineOptions options, Presenter& presenter, HostTimeSource hostTime = {});
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  static Machine& Current();
  static bool HasCurrent();

  // InputSink
  void QueueKey(Picoseconds when, const KeyEvent& event) override;
  Picoseconds Now() const override;
  Picoseconds HostNow() const override;

  // Has the presenter hand over the input that has arrived (a runner does so
  // before the program starts).
  void TakeInput();

  // Reading the devices, for presenters and tests.
  DisplayState Display() const;
  std::uint8_t* TextMemory();
  const std::uint8_t* Dac() const;  // 256 x (red, green, blue)
  std::uint8_t CrtcRegister(std::uint8_t index) const;
  std::uint8_t SequencerRegister(std::uint8_t index) const;
  std::uint8_t AttributeRegister(std::uint8_t index) const;
  std::uint8_t MiscOutput() const;
  std::uint8_t InterruptMask() const;
  std::uint64_t FrameCount() const;  // vertical retraces begun so far
  const std::vector<SpeakerChange>& SpeakerTimeline() const;
  // Told of every speaker change as it happens (nullptr: nobody).
  void SetSpeakerListener(SpeakerListener* listener);

  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
