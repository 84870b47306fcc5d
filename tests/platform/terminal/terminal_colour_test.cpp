#include "platform/terminal/terminal_colour.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/terminal/terminal_terminfo.h"
#include "tests/support/temp_directory.h"

namespace platform {
namespace {

TEST(TerminalColour, DepthFromTermColortermAndTerminfo) {
  struct Case {
    const char* term;
    const char* colorterm;
    TerminfoColours terminfo;
    ColourDepth depth;
  };
  constexpr TerminfoColours kNoEntry{};
  for (const Case& c : {
           Case{"xterm-kitty", nullptr, {256, true}, ColourDepth::TrueColour},  // Tc, no COLORTERM
           Case{"xterm-direct", nullptr, {16777216, true}, ColourDepth::TrueColour},
           Case{"xterm-256color", nullptr, {256, false}, ColourDepth::Palette256},
           Case{"xterm-256color", "truecolor", {256, false}, ColourDepth::TrueColour},
           Case{"tmux-256color", "24bit", {256, false}, ColourDepth::TrueColour},
           Case{"xterm", nullptr, {8, false}, ColourDepth::Sixteen},
           Case{"xterm", "", {8, false}, ColourDepth::Sixteen},
           Case{"screen", nullptr, {8, false}, ColourDepth::Sixteen},
           Case{"alacritty", nullptr, {256, false}, ColourDepth::Palette256},
           Case{"foot-extra", nullptr, {256, true}, ColourDepth::TrueColour},
           Case{"my-256color", nullptr, kNoEntry, ColourDepth::Palette256},  // the name alone
           Case{"unknown", nullptr, kNoEntry, ColourDepth::Sixteen},
           Case{nullptr, nullptr, kNoEntry, ColourDepth::Sixteen},
           Case{"linux", nullptr, {8, false}, ColourDepth::ConsolePalette},
           Case{"linux-16color", "truecolor", {16, false}, ColourDepth::ConsolePalette},
           Case{"linuxish", nullptr, {8, false}, ColourDepth::Sixteen},
       }) {
    SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + " / " +
                 (c.colorterm ? c.colorterm : "(unset)"));
    EXPECT_EQ(DetectColourDepth(c.term, c.colorterm, c.terminfo), c.depth);
  }
}

TEST(TerminalColour, LinuxConsolePaletteSequences) {
  struct Case {
    std::uint8_t ansi;
    Rgb colour;
    const char* sequence;
  };
  for (const Case& c :
       {Case{0, {0, 0, 0}, "\x1b]P0000000"}, Case{1, {0xAA, 0, 0}, "\x1b]P1aa0000"},
        Case{3, {0xAA, 0x55, 0}, "\x1b]P3aa5500"}, Case{10, {0x55, 0xFF, 0x55}, "\x1b]Pa55ff55"},
        Case{15, {0xFF, 0xFF, 0xFF}, "\x1b]Pfffffff"},
        Case{12, {0x12, 0x34, 0x5C}, "\x1b]Pc12345c"}}) {
    EXPECT_EQ(ConsolePaletteEntry(c.ansi, c.colour), c.sequence);
  }
  EXPECT_EQ(kConsolePaletteReset, "\x1b]R");
  // The PC's colours in the console's ANSI order, and back.
  for (std::uint8_t pc = 0; pc < 16; ++pc) EXPECT_EQ(PcColourOfAnsi(AnsiOfPcColour(pc)), pc);
  EXPECT_EQ(AnsiOfPcColour(1), 4);   // blue
  EXPECT_EQ(AnsiOfPcColour(6), 3);   // brown
  EXPECT_EQ(AnsiOfPcColour(12), 9);  // light red
}

// Entries compiled by tic into a private database, so that the test does
// not depend on the machine's.
TEST(TerminalColour, TerminfoEntriesAreRead) {
  testsupport::TemporaryCurrentDirectory directory("terminfo-test-");
  ASSERT_TRUE(directory.Entered());
  std::ofstream("entries.src") << "t-direct|direct colour,\n  colors#0x1000000, RGB,\n"
                                  "t-tc|tmux's flag,\n  colors#256, Tc,\n"
                                  "t-256|a palette,\n  colors#256,\n"
                                  "t-mono|no colour,\n  cr=\\r,\n";
  if (std::system("tic -x -o terminfo entries.src 2>/dev/null") != 0) {
    GTEST_SKIP() << "no tic";
  }
  const char* before = std::getenv("TERMINFO");
  const std::string saved = before ? before : "";
  ::setenv("TERMINFO", "terminfo", 1);
  struct Case {
    const char* term;
    int colours;
    bool direct;
  };
  for (const Case& c :
       {Case{"t-direct", 16777216, true}, Case{"t-tc", 256, true}, Case{"t-256", 256, false},
        Case{"t-mono", 0, false}, Case{"t-missing", -1, false}, Case{"", -1, false}}) {
    SCOPED_TRACE(c.term);
    const TerminfoColours found = ReadTerminfoColours(c.term);
    EXPECT_EQ(found.colours, c.colours);
    EXPECT_EQ(found.direct, c.direct);
  }
  if (before) {
    ::setenv("TERMINFO", saved.c_str(), 1);
  } else {
    ::unsetenv("TERMINFO");
  }
}

}  // namespace
}  // namespace platform
