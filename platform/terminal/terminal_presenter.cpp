// The terminal presenter: the VGA's text screen drawn on the terminal's main
// screen (what the program leaves stays there when it ends), keys read from
// it, and the terminal given back as it was on every way out.
#include "platform/terminal/terminal_presenter.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/cp437.h"
#include "platform/terminal/display_snapshot.h"
#include "platform/terminal/terminal_colour.h"
#include "platform/terminal/terminal_inherit.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_mode.h"
#include "platform/terminal/terminal_output.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// More frames than this a second are not worth the bytes.
constexpr auto kFrameInterval = std::chrono::nanoseconds(1'000'000'000 / 60);
// How long a terminal may take to answer the keyboard-protocol query.
constexpr int kQueryTimeoutMs = 150;

constexpr std::string_view kKittyQuery = "\x1b[?u\x1b[c";
// Disambiguate (1), event types (2), every key an escape code (8) and the
// text it types (16): without 8, Enter, Tab and Backspace come as their
// legacy bytes for press and release alike.
constexpr std::string_view kKittyPush = "\x1b[>27u";
constexpr std::string_view kKittyPop = "\x1b[<u";
// Reset the scroll region without losing the cursor's place.
constexpr std::string_view kResetScrollRegion =
    "\x1b"
    "7\x1b[r\x1b"
    "8";
constexpr std::string_view kColoursAndCursor = "\x1b[0m\x1b[?25h";

void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd writable{STDOUT_FILENO, POLLOUT, 0};
      poll(&writable, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      return;  // the terminal has gone
    }
  }
}

std::string ReadAvailable() {
  std::string bytes;
  char buffer[1024];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;  // 0: nothing more now (raw mode with VMIN 0)
    }
  }
}

bool WaitReadable(std::chrono::nanoseconds timeout) {
  if (timeout.count() < 0) timeout = {};
  const timespec wait{static_cast<time_t>(timeout.count() / 1'000'000'000),
                      static_cast<long>(timeout.count() % 1'000'000'000)};
  pollfd readable{STDIN_FILENO, POLLIN, 0};
  return ppoll(&readable, 1, &wait, nullptr) > 0;
}

class TerminalPresenter final : public Presenter {
 public:
  TerminalPresenter()
      : depth_(DetectColourDepth(std::getenv("TERM"), std::getenv("COLORTERM"))),
        mode_(STDIN_FILENO, STDOUT_FILENO),
        output_(depth_, ReadSize().rows > TerminalOutput::kRows) {
    const Size size = ReadSize();
    const char* term = std::getenv("TERM");
    const bool colour =
        (term && *term && std::string_view(term) != "dumb") || std::getenv("COLORTERM");
    usable_ =
        colour && size.columns >= TerminalOutput::kColumns && size.rows >= TerminalOutput::kRows;
    if (!usable_) {
      // Cooked output is gone already: CR LF by hand.
      std::string why =
          colour ? "this one is " + std::to_string(size.columns) + " x " + std::to_string(size.rows)
                 : "this one has no colour";
      std::fprintf(stderr, "%s needs a terminal of at least 80 x 25 with colour (%s)\r\n",
                   program_invocation_short_name, why.c_str());
      return;
    }
    tall_ = size.rows > TerminalOutput::kRows;
    DetectKittyProtocol();
    std::string restore = tall_ ? std::string(kResetScrollRegion) : std::string();
    restore += kColoursAndCursor;
    if (kitty_) restore += kKittyPop;
    mode_.SetRestoreBytes(restore);
    // Pushed only once every way out pops it.
    if (kitty_) WriteAll(kKittyPush);
  }

  ~TerminalPresenter() override {
    if (usable_) {
      if (output_.Pending()) Flush();
      WriteAll(output_.ParkCursor());
    }
    mode_.Restore();
  }

  void Present(const DisplayState& display) override {
    if (!usable_ || !display.vga) return;
    if (TerminalMode::TakeResized()) {
      output_.Invalidate();
      snapshot_.Forget();
    }
    if (snapshot_.Take(display)) output_.SetFrame(display);
    if (output_.Pending() && Clock::now() >= nextFlush_) Flush();
  }

  void Poll(InputSink& sink) override {
    const Picoseconds now = sink.Now();
    // A wait that timed out has just said there is nothing to read.
    input_.Feed(quietSinceWait_ ? std::string() : ReadAvailable(), now);
    quietSinceWait_ = false;
    input_.Expire(now);
    lastPoll_ = now;
    for (auto& key : input_.TakeEvents()) sink.QueueKey(key.when, key.event);
  }

  void WaitForInput(std::chrono::nanoseconds timeout) override {
    if (output_.Pending()) Flush();
    // A silence that ends sooner (a lone ESC, a key to release) cuts the wait.
    if (const auto deadline = input_.NextDeadline()) {
      const auto left = std::chrono::nanoseconds((*deadline - lastPoll_) / 1000);
      if (left < timeout) timeout = left;
    }
    quietSinceWait_ = !WaitReadable(timeout);
  }

  std::uint64_t FramesAlike(const DisplayState& display) const override {
    return snapshot_.FramesAlike(display.frameNumber);
  }

  void KeyWait(InputSink&) override {
    if (output_.Pending()) Flush();
  }

  void Teletype(std::uint8_t character) override {
    std::string text;
    if (character == '\r' || character == '\n' || character == '\a' || character == '\b') {
      text += static_cast<char>(character);
    } else {
      cp437::AppendGlyphUtf8(text, character);
    }
    WriteAll(text);
  }

  bool Usable() const override { return usable_; }

  bool InheritScreen(std::uint8_t* textMemory, std::uint8_t& cursorRow,
                     std::uint8_t& cursorColumn) override {
    return usable_ && InheritTmuxScreen(textMemory, cursorRow, cursorColumn);
  }

 private:
  struct Size {
    int columns = 0;
    int rows = 0;
  };

  // A terminal that does not tell its size is taken to be big enough.
  static Size ReadSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
      return {TerminalOutput::kColumns, TerminalOutput::kRows};
    }
    return {size.ws_col, size.ws_row};
  }

  // A terminal that has the protocol answers CSI ? flags u before its device
  // attributes; one without answers only the second. Keys typed meanwhile
  // stay input.
  void DetectKittyProtocol() {
    WriteAll(kKittyQuery);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kQueryTimeoutMs);
    while (!input_.SawDeviceAttributes()) {
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero() || !WaitReadable(left)) break;
      input_.Feed(ReadAvailable(), 0);
    }
    kitty_ = input_.SawKittyAnswer();
    input_.SetKittyProtocol(kitty_);
  }

  void Flush() {
    WriteAll(output_.Flush());
    // Frames on a fixed grid, so 70 frames a second give 60, not 35.
    const auto now = Clock::now();
    nextFlush_ =
        now - nextFlush_ > kFrameInterval ? now + kFrameInterval : nextFlush_ + kFrameInterval;
  }

  ColourDepth depth_;
  TerminalMode mode_;
  TerminalOutput output_;
  DisplaySnapshot snapshot_;  // of the last frame presented
  TerminalInput input_;
  bool usable_ = false;
  bool tall_ = false;
  bool kitty_ = false;
  Clock::time_point nextFlush_{};
  Picoseconds lastPoll_ = 0;
  bool quietSinceWait_ = false;
};

}  // namespace

std::unique_ptr<Presenter> MakeTerminalPresenter() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  return std::make_unique<TerminalPresenter>();
}

}  // namespace platform
