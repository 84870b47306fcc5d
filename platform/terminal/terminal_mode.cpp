#include "platform/terminal/terminal_mode.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Signal handlers reach the state only through these plain globals.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                  SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxSignal = 65;
// CAN first: it ends any escape sequence a frame was cut off in.
constexpr char kCancel = '\x18';

struct SavedState {
  int inputFd = -1;
  int outputFd = -1;
  termios settings{};
  char restoreBytes[128] = {};
  std::size_t restoreLength = 0;
  struct sigaction previous[kMaxSignal] = {};
  struct sigaction previousResize {};
};
SavedState saved;
std::atomic<bool> active{false};
volatile std::sig_atomic_t resized = 0;

// Async-signal-safe: write() and tcsetattr() only.
void RestoreNow() {
  if (!active.exchange(false)) return;
  std::size_t done = 0;
  while (done < saved.restoreLength) {
    const ssize_t n = write(saved.outputFd, saved.restoreBytes + done, saved.restoreLength - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;  // the terminal has gone (SIGHUP): nothing more to tell it
    }
  }
  tcsetattr(saved.inputFd, TCSANOW, &saved.settings);
}

void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  RestoreNow();
  // Die as the signal would have had us die, or let whoever handled it first
  // have it.
  sigaction(signal, &saved.previous[signal], nullptr);
  errno = savedErrno;
  raise(signal);
}

void OnResize(int) {
  resized = 1;
}

void RestoreAtExit() {
  RestoreNow();
}

}  // namespace

TerminalMode::TerminalMode(int inputFd, int outputFd) {
  saved.inputFd = inputFd;
  saved.outputFd = outputFd;
  saved.restoreBytes[0] = kCancel;
  saved.restoreLength = 1;
  if (tcgetattr(inputFd, &saved.settings) != 0) return;

  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) sigaction(signal, &action, &saved.previous[signal]);
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &saved.previousResize);

  termios raw = saved.settings;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;  // reads return at once with what there is
  raw.c_cc[VTIME] = 0;
  active = true;
  tcsetattr(inputFd, TCSANOW, &raw);
}

TerminalMode::~TerminalMode() {
  Restore();
  for (int signal : kEndingSignals) sigaction(signal, &saved.previous[signal], nullptr);
  sigaction(SIGWINCH, &saved.previousResize, nullptr);
}

void TerminalMode::SetRestoreBytes(std::string_view bytes) {
  const std::size_t length = std::min(bytes.size(), sizeof saved.restoreBytes - 1);
  // Written as a whole while no handler reads it half-way: handlers only run
  // on this thread, and the length goes last.
  saved.restoreLength = 1;
  std::memcpy(saved.restoreBytes + 1, bytes.data(), length);
  saved.restoreLength = 1 + length;
}

void TerminalMode::Restore() {
  RestoreNow();
}

bool TerminalMode::TakeResized() {
  const bool was = resized != 0;
  resized = 0;
  return was;
}

}  // namespace platform
