// Runs a program on a machine: the test runners' and the host's way in.
#pragma once

#include <cstdint>

namespace platform {

class Machine;

using ProgramEntry = void (*)();

// Runs a program on a machine a test has built: returns its exit code.
int RunOn(Machine& machine, ProgramEntry entry);

}  // namespace platform
