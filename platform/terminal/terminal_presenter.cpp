// The terminal presenter: the VGA's text screen drawn on the terminal's main
// screen (what the program leaves stays there when it ends), keys read from
// it, and the terminal given back as it was on every way out.
#include "platform/terminal/terminal_presenter.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/display.h"
#include "platform/terminal/cells/captured_screen.h"
#include "platform/terminal/cells/display_snapshot.h"
#include "platform/terminal/cells/terminal_colour.h"
#include "platform/terminal/cells/terminal_output.h"
#include "platform/terminal/keys/terminal_keys.h"
#include "platform/terminal/pixels/pixel_output.h"
#include "platform/terminal/tty/terminal_inherit.h"
#include "platform/terminal/tty/terminal_mode.h"
#include "platform/terminal/tty/terminal_terminfo.h"
#include "platform/terminal/tty/typed_ahead.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// More frames than this a second are not worth the bytes.
constexpr auto kFrameInterval = std::chrono::nanoseconds(1'000'000'000 / 60);
// How long a terminal may take to answer the keyboard-protocol query.
constexpr int kQueryTimeoutMs = 150;
// How long after a request its answer is waited for on the way out; one that
// comes after the terminal is given back would reach the shell as typed.
constexpr auto kOwedAnswerWait = std::chrono::seconds(1);
// Emulated time enough for a held lone ESC or key to expire.
constexpr Picoseconds kLongSilence = 1'000'000'000'000;

constexpr std::uint8_t kCursorOff = 0x20;  // CRTC 0Ah bit 5
constexpr std::string_view kKittyQuery = "\x1b[?u";
constexpr std::string_view kDeviceAttributes = "\x1b[c";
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
// The terminal's own cursor shape (DECSCUSR 0; the console's own sequence).
constexpr std::string_view kOwnCursorShape = "\x1b[0 q";
constexpr std::string_view kConsoleOwnCursorShape = "\x1b[?0c";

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

bool WaitReadable(std::chrono::nanoseconds timeout) {
  if (timeout.count() < 0) timeout = {};
  const timespec wait{static_cast<time_t>(timeout.count() / 1'000'000'000),
                      static_cast<long>(timeout.count() % 1'000'000'000)};
  pollfd readable{STDIN_FILENO, POLLIN, 0};
  return ppoll(&readable, 1, &wait, nullptr) > 0;
}

// Reads only what is there, so that no read blocks whatever mode the
// terminal is in (a shell may have left it cooked).
std::string ReadAvailable() {
  std::string bytes;
  char buffer[1024];
  while (WaitReadable({})) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;  // 0: nothing more now (raw mode with VMIN 0), or the end
    }
  }
  return bytes;
}

// Key events that only let keys go: they are safe to pass while nothing
// can be seen, and keep no key held.
bool OnlyReleases(const KeyEvent& event) {
  if (event.biosKey || event.ctrlBreak) return false;
  for (std::uint8_t byte : event.scanBytes) {
    if (byte < 0x80) return false;
  }
  return true;
}

PixelAnswers AnswersForPixels(const TerminalReplies& replies) {
  PixelAnswers answers;
  answers.kittyDirect = replies.KittyOk(kKittyQueryDirect);
  answers.kittyShared = replies.KittyOk(kKittyQueryShared);
  answers.kittyFile = replies.KittyOk(kKittyQueryFile);
  answers.sixel = replies.Sixel();
  answers.deviceAttributes = replies.DeviceAttributes();
  answers.areaWidth = replies.AreaWidth();
  answers.areaHeight = replies.AreaHeight();
  answers.cellWidth = replies.CellWidth();
  answers.cellHeight = replies.CellHeight();
  answers.sixelWidth = replies.SixelWidth();
  answers.sixelHeight = replies.SixelHeight();
  return answers;
}

ColourDepth ThisTerminalsDepth() {
  const TerminfoColours terminfo = ReadTerminfoColours(std::getenv("TERM"));
  return DetectColourDepth(std::getenv("TERM"), std::getenv("COLORTERM"), terminfo.colours,
                           terminfo.direct);
}

bool ThisTerminalHasColour() {
  return HasColour(std::getenv("TERM"), std::getenv("COLORTERM"),
                   ReadTerminfoColours(std::getenv("TERM")).colours);
}

class TerminalPresenter final : public Presenter {
 public:
  TerminalPresenter()
      : depth_(ThisTerminalsDepth()),
        mode_(STDIN_FILENO, STDOUT_FILENO),
        size_(ReadSize()),
        output_(depth_, size_) {
    const char* term = std::getenv("TERM");
    const bool colour = ThisTerminalHasColour();
    usable_ = colour && !output_.TooSmall();
    if (!usable_) {
      // Cooked output is gone already: CR LF by hand.
      if (colour) {
        std::fprintf(stderr,
                     "%s needs a terminal of at least 80 x 25; this one is %d x %d.\r\n"
                     "Make its window larger or its font smaller; in tmux, zoom the pane "
                     "(Ctrl-b z) or give it the window (Ctrl-b !).\r\n",
                     program_invocation_short_name, size_.columns, size_.rows);
      } else {
        const std::string why = term && *term ? std::string("terminfo gives TERM=") + term + " none"
                                              : std::string("TERM is not set");
        std::fprintf(stderr,
                     "%s needs a terminal with colour: %s (COLORTERM=truecolor says it has).\r\n",
                     program_invocation_short_name, why.c_str());
      }
      return;
    }
    DetectTerminal();
    mode_.SetRestoreBytes(RestoreBytes());
    // Pushed only once every way out pops it.
    if (kitty_) WriteAll(kKittyPush);
    SetStopBytes();
  }

  ~TerminalPresenter() override {
    if (usable_) {
      // Device attributes asked for: at start-up and after each sixel image.
      int asked = 1;
      Clock::time_point askedAt = detectedAt_;
      if (pixels_ || unfitted_) {
        for (const PixelOutput* output : {pixels_.get(), unfitted_.get()}) {
          if (!output) continue;
          asked = std::max(asked, output->Requested());
          askedAt = std::max(askedAt, output->RequestedAt());
        }
        // What the program left stays, as text (cells already while unfitted).
        if (pixels_) {
          WriteAll(pixels_->Remove());
          if (last_.Any()) output_.SetFrame(last_.State());
        }
        pixels_.reset();
        unfitted_.reset();
        // Nothing clears that text any more.
        mode_.SetRestoreBytes(RestoreBytes());
      }
      if (output_.Pending()) Flush();
      WriteAll(output_.ParkCursor());
      TakeOwedAnswers(asked, askedAt + kOwedAnswerWait);
    }
    mode_.Restore(TerminalBytesOfBiosKeys(handBack_));
  }

  void Present(const DisplayState& display) override {
    if (!usable_ || !display.vga) return;
    last_.Keep(display);
    if (TakeBackScreen()) return;
    if (pixels_) {
      snapshot_.Take(display);  // what blinks, for FramesAlike
      pixelsPending_ = true;
      if (Clock::now() >= nextFlush_) ShowPixels();
      return;
    }
    if (snapshot_.Take(display)) output_.SetFrame(display);
    if (output_.Pending() && Clock::now() >= nextFlush_) Flush();
  }

  void Poll(InputSink& sink) override {
    TakeBackScreen();
    const Picoseconds now = sink.Now();
    // A wait that timed out has just said there is nothing to read, and
    // so it stays until emulated time moves on (the frame after the wait).
    if (quietSinceWait_ && !quietAt_) quietAt_ = now;
    quietSinceWait_ = quietSinceWait_ && *quietAt_ == now;
    // The keys' silences go by the host: a machine sleeping ahead of it would
    // end them up to a frame late.
    const Picoseconds read = sink.HostNow();
    if (!quietSinceWait_) keys_.Feed(ReadAvailable(), read);
    keys_.Expire(read);
    lastPoll_ = read;
    // A change of size signalled while the input was read came before its
    // keys: a key typed just after growing the terminal is not taken for one
    // typed at a screen too small.
    TakeBackScreen();
    for (auto& key : keys_.TakeEvents()) {
      // Where no shell could continue a stop, Ctrl-Z is the program's key.
      if (SuspendKey(key.event) && !stopsDiscarded_) {
        stopsDiscarded_ = !TerminalMode::Suspend();
        TakeBackScreen();
        if (!stopsDiscarded_) continue;
      }
      // Keys typed at a screen too small to show anything would act unseen.
      if (output_.TooSmall() && !OnlyReleases(key.event) && !key.event.ctrlBreak) continue;
      sink.QueueKey(key.when, key.event);
    }
  }

  void WaitForInput(std::chrono::nanoseconds timeout) override {
    if (pixels_ && pixelsPending_) ShowPixels();
    if (output_.Pending()) Flush();
    // A silence that ends sooner (a lone ESC, a key to release) cuts the wait.
    quietSinceWait_ = !WaitReadable(keys_.WaitLimit(timeout));
    quietAt_.reset();
  }

  std::uint64_t FramesAlike(const DisplayState& display) const override {
    const std::uint64_t alike = snapshot_.FramesAlike(display.frameNumber);
    // Pixels show the cursor, which turns more often than the blink.
    if (pixels_ && !(display.cursorStart & kCursorOff)) {
      return std::min<std::uint64_t>(alike, FramesUntilCursorTurns(display.frameNumber));
    }
    return alike;
  }

  void KeyWait(InputSink&) override {
    if (pixels_ && pixelsPending_) ShowPixels();
    if (output_.Pending()) Flush();
  }

  void HandBackKeys(const std::vector<std::uint16_t>& keys) override {
    handBack_.insert(handBack_.end(), keys.begin(), keys.end());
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
    std::string pane;
    if (!usable_ || !ReadTmuxPane(pane, cursorRow, cursorColumn)) return false;
    ParseCapturedScreen(pane, textMemory);
    return true;
  }

 private:
  // What undoes our changes on every way out; pictures still shown (or
  // shown once the terminal grows) go too.
  std::string RestoreBytes() {
    const bool console = depth_ == ColourDepth::ConsolePalette;
    std::string restore(kResetScrollRegion);
    if (pixels_ || unfitted_) restore += (pixels_ ? pixels_ : unfitted_)->Remove();
    restore += kColoursAndCursor;
    restore += console ? kConsoleOwnCursorShape : kOwnCursorShape;
    if (console) restore += kConsolePaletteReset;
    if (kitty_) restore += kKittyPop;
    return restore;
  }

  // The answers still owed, waited for until `deadline` and taken out of the
  // input before the shell could read them; keys typed meanwhile join those
  // handed back.
  void TakeOwedAnswers(int asked, Clock::time_point deadline) {
    while (keys_.Replies().DeviceAttributes() < asked) {
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero() || !WaitReadable(left)) break;
      keys_.Feed(ReadAvailable(), lastPoll_);
    }
    keys_.Expire(lastPoll_ + kLongSilence);
    for (const auto& key : keys_.TakeEvents()) {
      if (key.event.biosKey) handBack_.push_back(*key.event.biosKey);
    }
  }

  // A terminal that does not tell its size is taken to be big enough.
  static TerminalSize ReadSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
      return {TerminalOutput::kColumns, TerminalOutput::kRows};
    }
    return {size.ws_col, size.ws_row};
  }

  // What the pixel choice goes by: the user's, tmux, the size in cells and
  // in pixels.
  static TerminalFacts Facts() {
    TerminalFacts facts;
    facts.forced = std::getenv("DADODEZI_GRAPHICS");
    facts.insideTmux = std::getenv("TMUX") != nullptr;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
      facts.columns = size.ws_col;
      facts.rows = size.ws_row;
      facts.pixelWidth = size.ws_xpixel;
      facts.pixelHeight = size.ws_ypixel;
    }
    return facts;
  }

  // One round trip: a terminal answers the keyboard-protocol query (CSI ?
  // flags u), the graphics queries and the pixel sizes before its device
  // attributes; one without them answers only the last. Keys typed meanwhile
  // stay input.
  void DetectTerminal() {
    const TerminalFacts facts = Facts();
    std::optional<KittyQuery> graphics;
    std::string query(kKittyQuery);
    if (AskForPixels(facts)) {
      graphics.emplace();
      query += PixelOutput::Query(*graphics);
    }
    query += kDeviceAttributes;
    WriteAll(query);
    detectedAt_ = Clock::now();
    const auto deadline = Clock::now() + std::chrono::milliseconds(kQueryTimeoutMs);
    while (!keys_.Input().SawDeviceAttributes()) {
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero() || !WaitReadable(left)) break;
      keys_.Feed(ReadAvailable(), 0);
    }
    pixels_ = PixelOutput::Choose(facts, AnswersForPixels(keys_.Replies()));
    if (pixels_ && !pixels_->Fits()) unfitted_ = std::move(pixels_);
    kitty_ = keys_.Input().SawKittyAnswer();
    keys_.Input().SetKittyProtocol(kitty_);
  }

  // The terminal's own suspend key (Ctrl-Z) stops the program as it would
  // any other; raw mode gets it as a key.
  bool SuspendKey(const KeyEvent& event) const {
    if (!event.biosKey) return false;
    const auto code = static_cast<std::uint8_t>(*event.biosKey & 0xFF);
    return code >= 1 && code <= 26 && mode_.SuspendsOn(code) &&
           event.biosKey == CtrlLetter(static_cast<char>('a' + code - 1)).biosKey;
  }

  // After a stop and after a change of size, what the terminal shows is
  // unknown: the whole screen at once. Returns whether it drew.
  bool TakeBackScreen() {
    if (!usable_) return false;
    const bool continued = TerminalMode::TakeContinued();
    const bool resized = TerminalMode::TakeResized();
    if (!continued && !resized) return false;
    size_ = ReadSize();
    output_.Resize(size_);
    snapshot_.Forget();
    // The pictures laid out anew, or cells while they don't fit or the screen
    // asks for more room: kept for a size they fit again.
    if (!pixels_) pixels_ = std::move(unfitted_);
    if (pixels_) {
      std::string bytes;
      if (!pixels_->Resize(Facts(), AnswersForPixels(keys_.Replies()), bytes) ||
          output_.TooSmall()) {
        unfitted_ = std::move(pixels_);
      }
      NoteLocalMedia();
      WriteAll(bytes);
    }
    SetStopBytes();
    if (!last_.Any()) return false;
    if (pixels_) {
      pixelsPending_ = true;
      ShowPixels();
      return true;
    }
    output_.SetFrame(last_.State());
    Flush();
    return true;
  }

  // A stop leaves the shell's cursor under the screen.
  void SetStopBytes() {
    const int row = std::min(size_.rows, TerminalOutput::kRows + 1);
    // The pictures go while the shell has the terminal.
    mode_.SetStopBytes(
        (pixels_ ? pixels_->Hide() : std::string()) + "\x1b[" + std::to_string(row) + ";1H",
        kitty_ ? kKittyPush : std::string_view());
  }

  // The last frame in pixels, where it differs from what was sent; kept
  // pending while the terminal is busy.
  void ShowPixels() {
    if (!last_.Any() || pixels_->Busy(AnswersForPixels(keys_.Replies()))) return;
    pixelsPending_ = false;
    const std::string bytes = pixels_->Frame(last_.State(), AnswersForPixels(keys_.Replies()));
    if (bytes.empty()) return;
    NoteLocalMedia();
    WriteAll(bytes);
    NextFlush();
  }

  // The pictures' files go on every way out, a signal's and exit()'s too.
  void NoteLocalMedia() {
    mode_.SetFilesToRemove(pixels_ ? pixels_->LocalMedia() : std::vector<std::string>());
  }

  void Flush() {
    WriteAll(output_.Flush());
    NextFlush();
  }

  void NextFlush() {
    // Frames on a fixed grid, so 70 frames a second give 60, not 35.
    const auto now = Clock::now();
    nextFlush_ =
        now - nextFlush_ > kFrameInterval ? now + kFrameInterval : nextFlush_ + kFrameInterval;
  }

  ColourDepth depth_;
  TerminalMode mode_;
  TerminalSize size_;
  TerminalOutput output_;
  DisplaySnapshot snapshot_;  // of the last frame presented
  TerminalKeys keys_;  // the keys and the terminal's answers
  std::unique_ptr<PixelOutput> pixels_;    // none: cells
  std::unique_ptr<PixelOutput> unfitted_;  // pixels the terminal's size has no room for
  bool pixelsPending_ = false;           // a frame not yet shown
  KeptDisplay last_;  // what a redraw between frames and the way out show, the machine gone
  bool usable_ = false;
  bool kitty_ = false;
  Clock::time_point nextFlush_{};
  bool quietSinceWait_ = false;
  bool stopsDiscarded_ = false;
  std::optional<Picoseconds> quietAt_;  // the emulated time of the first poll after it
  Picoseconds lastPoll_ = 0;  // the keys' time of the latest poll
  Clock::time_point detectedAt_{};      // when the start-up query went out
  std::vector<std::uint16_t> handBack_;  // keys struck that no program read
};

}  // namespace

std::unique_ptr<Presenter> MakeTerminalPresenter() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  return std::make_unique<TerminalPresenter>();
}

}  // namespace platform
