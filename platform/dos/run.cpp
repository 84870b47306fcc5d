#include "platform/dos/run.h"

#include "platform/dos/dos.h"
#include "platform/pc/machine_impl.h"

namespace platform {

int RunOn(Machine& machine, ProgramEntry entry) {
  int code = 0;
  try {
    machine.impl().presenter.Poll(machine);
    entry();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  // DOS closes what a program left open when it ends.
  dos::CloseAllFiles();
  return code;
}

}  // namespace platform
