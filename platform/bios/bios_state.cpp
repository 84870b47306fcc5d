#include "platform/bios/bios_state.h"

#include "platform/bios/bios_data.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/pc/machine_impl.h"

namespace platform::bios {

std::uint8_t KeyboardFlags(Machine& machine) {
  return machine.impl().bios.Byte(bda::kKeyboardFlags);
}

std::size_t KeysWaiting(Machine& machine) {
  return BiosKeyboard(machine.impl().bios).Waiting();
}

}  // namespace platform::bios
