// The terminal's settings while a program runs: raw input without echo or
// line editing (Ctrl-C is a key, not a signal), reads that never block, and
// the way back on every way out: the destructor, exit(), and every signal
// that ends a process (a crash included), which restore and then die as they
// would have. A stop (the suspend key, SIGTSTP) restores the terminal too,
// and SIGCONT takes it back.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TerminalMode {
 public:
  // Saves the settings of `inputFd` and switches it to raw mode; the bytes
  // to send on the way out go to `outputFd`. One at a time per process.
  TerminalMode(int inputFd, int outputFd);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // What undoes the presenter's own changes (colours, cursor, keyboard
  // protocol); sent before the settings go back. At most 120 bytes.
  void SetRestoreBytes(std::string_view bytes);
  // Sent before the restore bytes when the process stops (where the shell
  // should go on), and once raw mode is back when it continues (what the
  // restore bytes undid). At most 60 bytes each.
  void SetStopBytes(std::string_view beforeStop, std::string_view afterContinue);
  // Sends the restore bytes and puts the saved settings back; later calls do
  // nothing. `typedAhead` (keys no program read, as a terminal sends them)
  // is put back into the terminal's input for whoever reads it next, where
  // the kernel allows it.
  void Restore(std::string_view typedAhead = {});
  // Files removed on the ways out that pass no destructor (a signal that
  // ends the process, a crash, exit()): what the terminal may not have read
  // yet. Up to 8 paths shorter than 512 bytes; each call replaces the list.
  void SetFilesToRemove(const std::vector<std::string>& paths);

  // Whether `controlCode` (1 Ctrl-A ... 26 Ctrl-Z) is the terminal's own
  // suspend key and stopping makes sense: the parent does job control.
  bool SuspendsOn(std::uint8_t controlCode) const;
  // Stops the process as the suspend key would have; returns once it has
  // been continued, in raw mode again. False when the stop was discarded
  // (a process group no shell waits for) and the program went on at once.
  static bool Suspend();

  // Whether the terminal changed size since the last call.
  static bool TakeResized();
  // Whether the process was stopped and continued since the last call: what
  // the terminal shows is unknown then.
  static bool TakeContinued();
};

}  // namespace platform
