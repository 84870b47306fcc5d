// Keys struck while a program ran that it never read: on the PC they stay in
// the BIOS key buffer for the shell, so on the way out they go back to the
// terminal's input as the bytes the terminal sent for them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// BIOS keys (character | scan << 8) as a terminal types them: text as UTF-8,
// Enter as CR, Backspace as DEL, the arrows, Home, End and Delete as xterm's
// sequences. Keys a shell would take as more than what was typed are left
// out: Esc (it would join the next key), other control characters (Ctrl-C
// can't be a signal any more), the function keys.
std::string TerminalBytesOfBiosKeys(std::span<const std::uint16_t> keys);

}  // namespace platform
