// Keys no program read, as the bytes the terminal typed for them.
#include "platform/terminal/tty/typed_ahead.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(TypedAhead, KeysComeBackAsATerminalTypesThem) {
  struct Case {
    std::vector<std::uint16_t> keys;
    std::string bytes;
  };
  const Case cases[] = {
      {{0x1E61, 0x2342, 0x0231, 0x3920}, "aB1 "},
      {{0x1C0D, 0xE00D, 0x0F09, 0x0E08}, "\r\r\t\x7f"},
      {{0x4800, 0x50E0, 0x4DE0, 0x4B00, 0x4700, 0x4F00, 0x53E0},
       "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F\x1b[3~"},
      // Text beyond ASCII as its glyph; E0h without a scan code is α.
      {{0x0082, 0x00E0}, "\u00e9\u03b1"},
      // Esc, Ctrl-C, Ctrl-H, Ctrl-Enter, F1, Alt-X: nothing a shell should get.
      {{0x011B, 0x2E03, 0x2308, 0x1C0A, 0x3B00, 0x2D00}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalBytesOfBiosKeys(c.keys), c.bytes) << &c - cases;
}

}  // namespace
}  // namespace platform
