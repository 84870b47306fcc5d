/*
 * Forwards the programs' calls to whichever machine is current at that moment. Port calls get
 * their safe point inside In and Out, while memory access and delays run it here before doing
 * their work.
 */
#include "platform/pc/pc.h"

#include "platform/pc/machine_impl.h"

namespace platform {

std::uint8_t InByte(std::uint16_t port) {
  return CurrentMachine().In(port);
}

void OutByte(std::uint16_t port, std::uint8_t value) {
  CurrentMachine().Out(port, value);
}

// 070Ch to port 3D4h sends 0Ch there, then 07h to 3D5h. Each half has its own safe point, so a
// timer handler can run between them.
void OutWord(std::uint16_t port, std::uint16_t value) {
  Machine::Impl& machine = CurrentMachine();
  machine.Out(port, static_cast<std::uint8_t>(value));
  machine.Out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t* TextMemory() {
  return CurrentMachine().text.data();
}

std::uint8_t ReadMemory(std::uint16_t segment, std::uint16_t offset) {
  Machine::Impl& machine = CurrentMachine();
  machine.SafePoint();
  machine.clock.Advance(kPortAccessCost);
  const std::uint8_t* byte = machine.MemoryAt(segment, offset);
  return byte ? *byte : 0;
}

void WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  Machine::Impl& machine = CurrentMachine();
  machine.SafePoint();
  machine.clock.Advance(kPortAccessCost);
  if (std::uint8_t* byte = machine.MemoryAt(segment, offset)) *byte = value;
}

void DelayMicroseconds(std::uint32_t microseconds) {
  Machine::Impl& machine = CurrentMachine();
  machine.SafePoint();
  // The end is counted after SafePoint, so handlers served there do not shorten the delay.
  machine.PassTime(machine.clock.Now() + microseconds * kPicosecondsPerMicrosecond);
}

void SetTimerHandler(InterruptHandler handler) {
  CurrentMachine().timerHandler = handler;
}

void ChainBiosTimer() {
  Machine::Impl& machine = CurrentMachine();
  machine.firmware.timerTick(machine);
}

void ExitProgram(std::uint8_t exitCode) {
  throw ProgramExit{exitCode};
}

}  // namespace platform
