// How a program's run ends early: thrown by ExitProgram, and by a presenter
// ending a run (a test's time limit, a window closed by force); caught only by
// the program runners.
#pragma once

namespace platform {

struct ProgramExit {
  int code;
};

}  // namespace platform
