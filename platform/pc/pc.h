// The programs' view of the small PC: ports, memory, a calibrated delay and
// the end of the program. Everything here acts on the current machine and is
// a safe point: timer ticks and keyboard bytes that have fallen due are served
// first, unless the interrupt controller masks them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc/display.h"

namespace platform {

// I/O ports. A 16-bit output sends the low byte to `port` and the high byte to
// `port` + 1, as the VGA's index/data register pairs expect. Unmapped ports
// read FFh. Every access costs kPortAccessCost of emulated time.
std::uint8_t InByte(std::uint16_t port);
void OutByte(std::uint16_t port, std::uint8_t value);
void OutWord(std::uint16_t port, std::uint16_t value);

// Colour text memory at segment B800h (kTextMemoryBytes, display.h). The
// programs write it directly; the display shows it.
std::uint8_t* TextMemory();

// Byte access to real-mode memory: segment B800h (text memory) and the BIOS
// data area at 0040h (keyboard flags at 0017h, tick count at 006Ch, ...).
// Other addresses read 0 and ignore writes.
std::uint8_t ReadMemory(std::uint16_t segment, std::uint16_t offset);
void WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);

// A calibrated busy-wait: lets that much emulated time pass with interrupts
// served as they fall due. In real time it sleeps instead of spinning.
void DelayMicroseconds(std::uint32_t microseconds);

// Program-installed timer interrupt (vector 08h). nullptr gives the vector
// back to the BIOS. A handler that wants the BIOS tick to go on calls
// ChainBiosTimer(). Handlers run at safe points on the program's thread.
using InterruptHandler = void (*)();
void SetTimerHandler(InterruptHandler handler);
void ChainBiosTimer();

// DOS function 4Ch: ends the program with the exit code. Unwinds to the
// program runner (see run.h), which restores the host terminal.
[[noreturn]] void ExitProgram(std::uint8_t exitCode);

}  // namespace platform
