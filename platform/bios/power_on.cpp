// Building a machine: the PC's devices, then its BIOS's power-on step, which
// fills the interrupt vectors, empties the key buffer and sets mode 3.
#include <utility>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/pc/machine_impl.h"

namespace platform {

namespace {

// int 08h: the tick count at 0040h:006Ch, wrapping at midnight.
void TimerTick(Machine::Impl& machine) {
  std::uint32_t ticks = machine.bios.Dword(bda::kTickCount) + 1;
  if (ticks >= 0x1800B0) {  // a day of ticks
    ticks = 0;
    machine.bios.SetByte(bda::kMidnight, 1);
  }
  machine.bios.SetDword(bda::kTickCount, ticks);
}

// int 09h.
void KeyboardInterrupt(Machine::Impl& machine, const KeyByte& byte) {
  BiosKeyboard(machine.bios).Take(byte);
}

std::uint8_t ScreenRows(const Machine::Impl& machine) {
  return static_cast<std::uint8_t>(machine.bios.Byte(bda::kRowsMinusOne) + 1);
}

}  // namespace

Machine::Machine(MachineOptions options, Presenter& presenter, HostTimeSource hostTime)
    : impl_(std::make_unique<Impl>(options, presenter, *this, std::move(hostTime))) {
  impl_->firmware = {
      .timerTick = TimerTick, .keyboardInterrupt = KeyboardInterrupt, .screenRows = ScreenRows};
  BiosKeyboard(impl_->bios).Reset();
  bios::SetVideoMode(3);
}

}  // namespace platform
