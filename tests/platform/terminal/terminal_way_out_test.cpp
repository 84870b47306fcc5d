// The terminal presenter's way out, on a pty that plays a text terminal or a
// VT340: the last screen stays as text (nothing clears it after), no byte
// shows as a stray glyph, an answer the terminal still owes is taken out of
// the input before the terminal goes back, and the keys no program read are
// in the input for the shell, once.
#include <gtest/gtest.h>
#include <termios.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/frame/font_system.h"
#include "platform/terminal/terminal_presenter.h"
#include "tests/platform/terminal/pty_terminal.h"
#include "tests/support/mode_three.h"

namespace platform {
namespace {

constexpr std::string_view kFrameEnd = "\x1b]frame-end\x07";
constexpr std::string_view kLeftMark = "\x1b]left;";
constexpr std::string_view kLastLine = "THE LAST LINE";
constexpr std::string_view kVt340Attributes = "\x1b[?63;1;2;4;6;9;15;22c";

struct NoKeys : InputSink {
  void QueueKey(Picoseconds, const KeyEvent&) override {}
  Picoseconds Now() const override { return 0; }
};

// The child: a screen blank but for one line on row 1 presented, the keys
// `unread` handed back, the presenter ended; then what the shell would read
// next is written out in hex after kLeftMark.
[[noreturn]] void PresentAndLeave(const std::vector<std::uint16_t>& unread) {
  testsupport::ModeThree screen;
  for (std::size_t i = 0; i < 80 * 25; ++i) screen.Put(i, ' ', 0x07);
  for (std::size_t i = 0; i < kLastLine.size(); ++i) screen.Put(i, kLastLine[i], 0x0F);
  screen.display.cursorLocation = 80;
  auto presenter = MakeTerminalPresenter();
  if (!presenter || !presenter->Usable()) _exit(2);
  NoKeys sink;
  presenter->Present(screen.display);
  presenter->KeyWait(sink);
  if (write(STDOUT_FILENO, kFrameEnd.data(), kFrameEnd.size()) < 0) _exit(3);
  presenter->HandBackKeys(unread);
  presenter.reset();
  termios raw{};
  tcgetattr(STDIN_FILENO, &raw);
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  std::string report(kLeftMark);
  char buffer[256];
  for (ssize_t n; (n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(buffer[i]));
      report += hex;
    }
  }
  report += '\a';
  if (write(STDOUT_FILENO, report.data(), report.size()) < 0) _exit(3);
  _exit(0);
}

std::string Unhex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// Whether the kernel lets a process push input into its own terminal.
bool TiocstiAllowed() {
  std::ifstream legacy("/proc/sys/dev/tty/legacy_tiocsti");
  int allowed = 1;
  return !(legacy >> allowed) || allowed != 0 || geteuid() == 0;
}

struct Case {
  const char* name;
  winsize size;
  std::string_view attributes;  // the answer to the start-up query
  bool pixels;                  // an image goes out, with a request after it
  const char* typedWhileOwed;   // typed before the owed answer; none: it never comes
};

const Case kCases[] = {
    {"Cells", {25, 80, 0, 0}, "\x1b[?62;22c", false, nullptr},
    {"Vt340AnswersLate", {26, 80, 0, 0}, kVt340Attributes, true, "xy"},
    {"Vt340NeverAnswers", {26, 80, 0, 0}, kVt340Attributes, true, nullptr},
};

class TerminalWayOut : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalWayOut, LeavesTheLastScreenAndTheShellsInput) {
  const Case& c = GetParam();
  if (c.pixels) {
    std::string error;
    if (!LoadSystemFont(error)) GTEST_SKIP() << "no pixels without a font: " << error;
  }
  // 'l', 's', Up, Esc (left out), Backspace, Enter.
  const std::vector<std::uint16_t> unread = {0x266C, 0x1F73, 0x4800, 0x011B, 0x0E08, 0x1C0D};
  testsupport::PtyTerminal terminal;
  ASSERT_TRUE(terminal.Start(c.size, std::chrono::seconds(20), [&] {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    unsetenv("TMUX");
    unsetenv("DADODEZI_GRAPHICS");
    PresentAndLeave(unread);
  }));
  const std::optional<std::string> query = terminal.ReadUntil("\x1b[c");
  ASSERT_TRUE(query) << "the start-up query";
  terminal.Type(c.size.ws_xpixel == 0 && c.pixels ? "\x1b[4;416;640t\x1b[6;16;8t" : "");
  terminal.Type(c.attributes);
  const std::optional<std::string> frame = terminal.ReadUntil(kFrameEnd);
  ASSERT_TRUE(frame) << "the frame";
  EXPECT_EQ(frame->find("\x1bP") != std::string::npos, c.pixels) << "a sixel image";
  std::string typed;
  if (c.pixels) {
    ASSERT_TRUE(frame->ends_with("\x1b[c")) << "the image's request, still owed";
    // The text that replaces the picture comes while the answer is awaited.
    const std::optional<std::string> before = terminal.ReadUntil(kLastLine);
    ASSERT_TRUE(before) << "the last screen as text";
    EXPECT_NE(before->find("\x1b[2J"), std::string::npos) << "the picture cleared first";
    if (c.typedWhileOwed) {
      typed = c.typedWhileOwed;
      terminal.Type(typed + std::string(kVt340Attributes));
    }
  }
  const std::optional<std::string> after = terminal.ReadUntil(kLeftMark);
  ASSERT_TRUE(after) << "the child's report";
  const std::optional<std::string> left = terminal.ReadUntil("\a");
  ASSERT_TRUE(left);
  const std::optional<int> status = terminal.Wait();
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

  EXPECT_EQ(after->find("\x1b[2J"), std::string::npos) << "nothing clears the last screen";
  EXPECT_EQ((*query + *frame + *after).find('\x18'), std::string::npos) << "no CAN";
  const std::string handedBack = "ls\x1b[A\x7f\r" + typed;
  EXPECT_EQ(Unhex(*left), TiocstiAllowed() ? handedBack : std::string())
      << "the keys no program read, and no answer";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalWayOut, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace platform
