// The BIOS's state of a machine, read straight from its data area (not a
// safe point): for tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
class Machine;
}

namespace platform::bios {

// 0040h:0017h: shift, ctrl, alt and the locks.
std::uint8_t KeyboardFlags(Machine& machine);
// Keys in the buffer.
std::size_t KeysWaiting(Machine& machine);

}  // namespace platform::bios
