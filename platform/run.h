// Runs a program on the small PC.
#pragma once

#include <cstdint>

namespace platform {

class Machine;

using ProgramEntry = void (*)();

// The process's way in: picks the presenter (the terminal whenever standard
// input and output are one, a window when there is no terminal but a display,
// or as DADODEZI_PRESENTER=terminal|window asks), builds a real-time machine,
// runs the program and returns its exit code with the host restored.
int RunProgram(ProgramEntry entry);

// Runs a program on a machine a test has built: returns its exit code.
int RunOn(Machine& machine, ProgramEntry entry);

}  // namespace platform
