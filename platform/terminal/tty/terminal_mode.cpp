#include "platform/terminal/tty/terminal_mode.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/pc/clock.h"

namespace platform {
namespace {

// Signal handlers reach the state only through these plain globals.
// Every signal whose default ends the process, but those that cannot be
// caught; the real-time ones are added at run time.
constexpr int kEndingSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,    SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGUSR1,
    SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr int kMaxSignal = 65;
// A signal may cut a frame off inside an escape sequence or a picture's
// string: ESC ends either, and ESC \ is a string terminator that a terminal
// in its ground state ignores (CAN would show as a glyph in some).
constexpr char kEndString[] = "\x1b\\";

struct Bytes {
  char data[64] = {};
  std::size_t length = 0;
};

struct SavedState {
  int inputFd = -1;
  int outputFd = -1;
  termios settings{};
  termios raw{};
  char restoreBytes[128] = {};
  std::size_t restoreLength = 0;
  Bytes beforeStop;
  Bytes afterContinue;
  bool caught[kMaxSignal] = {};
  struct sigaction previous[kMaxSignal] = {};
  struct sigaction previousResize {};
  struct sigaction previousStop {};
  struct sigaction previousContinue {};
  bool jobControl = false;
  timespec stoppedAt{};
};
SavedState saved;
// Files to remove: two lists, one filled while the handlers may read the other.
constexpr std::size_t kMaxFiles = 8;
struct FileList {
  char paths[kMaxFiles][512] = {};
  std::size_t count = 0;
};
FileList files[2];
std::atomic<int> filesInUse{0};
std::atomic<bool> active{false};
std::atomic<bool> stopped{false};  // restored by a stop, to be taken back
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t continuedAfterStop = 0;

// Async-signal-safe from here on: write(), ioctl(), tcsetattr(), sigaction(),
// sigprocmask(), raise(), clock_gettime() and unlink() only.
void WriteBytes(const char* bytes, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = write(saved.outputFd, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return;  // the terminal has gone (SIGHUP): nothing more to tell it
    }
  }
}

// `typedAhead` goes into the terminal's input while echo is still off, so
// the shell reads it as typed and shows it once; where the kernel refuses
// (no TIOCSTI), it is lost.
void RestoreNow(const char* typedAhead = nullptr, std::size_t typedLength = 0) {
  if (!active.exchange(false)) return;
  WriteBytes(saved.restoreBytes, saved.restoreLength);
  for (std::size_t i = 0; i < typedLength; ++i) {
    if (ioctl(saved.inputFd, TIOCSTI, typedAhead + i) != 0) break;
  }
  tcsetattr(saved.inputFd, TCSANOW, &saved.settings);
}

// unlink() only: the files go at most once.
void RemoveFilesNow() {
  FileList& list = files[filesInUse.load()];
  for (std::size_t i = 0; i < list.count; ++i) unlink(list.paths[i]);
  list.count = 0;
}

void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  if (active.load()) WriteBytes(kEndString, sizeof kEndString - 1);
  RestoreNow();
  RemoveFilesNow();
  // Die as the signal would have had us die, or let whoever handled it first
  // have it.
  sigaction(signal, &saved.previous[signal], nullptr);
  errno = savedErrno;
  raise(signal);
}

void OnResize(int) {
  resized = 1;
}

// Raw mode again after a stop; the time stopped is not the program's, so
// the timeline goes on from where it was instead of racing to catch up.
void TakeBack() {
  if (!stopped.exchange(false)) return;
  tcsetattr(saved.inputFd, TCSANOW, &saved.raw);
  active = true;
  WriteBytes(saved.afterContinue.data, saved.afterContinue.length);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto stoppedFor = std::chrono::seconds(now.tv_sec - saved.stoppedAt.tv_sec) +
                          std::chrono::nanoseconds(now.tv_nsec - saved.stoppedAt.tv_nsec);
  DiscountHostTime(stoppedFor);
  continued = 1;
}

void OnStop(int) {
  const int savedErrno = errno;
  if (active.load()) {
    WriteBytes(kEndString, sizeof kEndString - 1);
    WriteBytes(saved.beforeStop.data, saved.beforeStop.length);
    clock_gettime(CLOCK_MONOTONIC, &saved.stoppedAt);
    RestoreNow();
    stopped = true;
  }
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT (never, in an orphaned group)
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  TakeBack();
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  continuedAfterStop = 1;
  if (stopped.load()) {
    TakeBack();
  } else if (active.load()) {
    // Stopped by a signal we could not see (SIGSTOP): the settings may
    // have been changed meanwhile, the screen surely.
    tcsetattr(saved.inputFd, TCSANOW, &saved.raw);
    continued = 1;
  }
  errno = savedErrno;
}

void RestoreAtExit() {
  RestoreNow();
  RemoveFilesNow();
}

void SetBytes(Bytes& to, std::string_view bytes) {
  to.length = 0;
  const std::size_t length = std::min(bytes.size(), sizeof to.data);
  if (length > 0) std::memcpy(to.data, bytes.data(), length);
  to.length = length;
}

void Catch(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, previous);
}

}  // namespace

TerminalMode::TerminalMode(int inputFd, int outputFd) {
  saved.inputFd = inputFd;
  saved.outputFd = outputFd;
  saved.restoreLength = 0;
  if (tcgetattr(inputFd, &saved.settings) != 0) return;

  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
  auto forEachEndingSignal = [](auto&& visit) {
    for (int signal : kEndingSignals) visit(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < kMaxSignal; ++signal) visit(signal);
  };
  forEachEndingSignal([](int signal) {
    // A signal ignored from the start (nohup's SIGHUP, say) stays ignored.
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    saved.caught[signal] = current.sa_handler != SIG_IGN;
    if (saved.caught[signal]) Catch(signal, OnEndingSignal, &saved.previous[signal]);
  });
  Catch(SIGWINCH, OnResize, &saved.previousResize);
  Catch(SIGTSTP, OnStop, &saved.previousStop);
  Catch(SIGCONT, OnContinue, &saved.previousContinue);
  saved.jobControl = saved.previousStop.sa_handler != SIG_IGN;

  saved.raw = saved.settings;
  cfmakeraw(&saved.raw);
  saved.raw.c_cc[VMIN] = 0;  // reads return at once with what there is
  saved.raw.c_cc[VTIME] = 0;
  active = true;
  tcsetattr(inputFd, TCSANOW, &saved.raw);
}

TerminalMode::~TerminalMode() {
  Restore();
  SetFilesToRemove({});  // what is left is the owners' to remove
  for (int signal = 1; signal < kMaxSignal; ++signal) {
    if (saved.caught[signal]) sigaction(signal, &saved.previous[signal], nullptr);
    saved.caught[signal] = false;
  }
  sigaction(SIGWINCH, &saved.previousResize, nullptr);
  sigaction(SIGTSTP, &saved.previousStop, nullptr);
  sigaction(SIGCONT, &saved.previousContinue, nullptr);
}

void TerminalMode::SetRestoreBytes(std::string_view bytes) {
  const std::size_t length = std::min(bytes.size(), sizeof saved.restoreBytes);
  // Written as a whole while no handler reads it half-way: the length goes
  // last.
  saved.restoreLength = 0;
  std::memcpy(saved.restoreBytes, bytes.data(), length);
  saved.restoreLength = length;
}

void TerminalMode::SetStopBytes(std::string_view beforeStop, std::string_view afterContinue) {
  SetBytes(saved.beforeStop, beforeStop);
  SetBytes(saved.afterContinue, afterContinue);
}

void TerminalMode::Restore(std::string_view typedAhead) {
  RestoreNow(typedAhead.data(), typedAhead.size());
}

void TerminalMode::SetFilesToRemove(const std::vector<std::string>& paths) {
  const int next = 1 - filesInUse.load();
  FileList& list = files[next];
  list.count = 0;
  for (const std::string& path : paths) {
    if (list.count == kMaxFiles || path.size() >= sizeof list.paths[0]) continue;
    std::memcpy(list.paths[list.count], path.c_str(), path.size() + 1);
    ++list.count;
  }
  filesInUse.store(next);
}

bool TerminalMode::SuspendsOn(std::uint8_t controlCode) const {
  return saved.jobControl && (saved.settings.c_lflag & ISIG) &&
         saved.settings.c_cc[VSUSP] == controlCode && controlCode != 0;
}

bool TerminalMode::Suspend() {
  continuedAfterStop = 0;
  raise(SIGTSTP);
  return continuedAfterStop != 0;
}

bool TerminalMode::TakeResized() {
  const bool was = resized != 0;
  resized = 0;
  return was;
}

bool TerminalMode::TakeContinued() {
  const bool was = continued != 0;
  continued = 0;
  return was;
}

}  // namespace platform
