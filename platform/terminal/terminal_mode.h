// The terminal's settings while a program runs: raw input without echo or
// line editing (Ctrl-C is a key, not a signal), reads that never block, and
// the way back on every way out: the destructor, exit(), and the signals
// that end a process (a crash included), which restore and then die as they
// would have.
#pragma once

#include <termios.h>

#include <string_view>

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
  // Sends the restore bytes and puts the saved settings back; later calls do
  // nothing.
  void Restore();

  // Whether the terminal changed size since the last call.
  static bool TakeResized();
};

}  // namespace platform
