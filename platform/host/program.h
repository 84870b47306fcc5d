// The process's way into a program: the host's presenter and sound, a
// real-time machine, the program run on it.
#pragma once

#include "platform/dos/run.h"

namespace platform {

// What to do when the host display is too poor (a terminal under 80 x 25 or
// without colour): run on a machine without a VGA, for a program that
// checks for one and says so on its own screen, or refuse with exit code 1,
// for a program that would otherwise run where nobody can see it. The
// presenter has already told standard error what it needs.
enum class UnusableDisplay { RunWithoutVga, Refuse };

// The process's way in: picks the presenter (the terminal whenever standard
// input and output are one, a window when there is no terminal but a display,
// or as DADODEZI_PRESENTER=terminal|window asks), builds a real-time machine,
// runs the program and returns its exit code with the host restored.
int RunProgram(ProgramEntry entry, UnusableDisplay unusable = UnusableDisplay::RunWithoutVga);

}  // namespace platform
