#include "platform/dos/run.h"

#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "platform/pc/program_exit.h"

namespace platform {

int RunOn(Machine& machine, ProgramEntry entry) {
  int code = 0;
  try {
    machine.TakeInput();
    entry();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  // DOS closes what a program left open when it ends.
  dos::CloseAllFiles();
  return code;
}

}  // namespace platform
