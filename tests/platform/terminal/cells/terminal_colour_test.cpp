#include "platform/terminal/cells/terminal_colour.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(TerminalColour, DepthFromTermColortermAndTerminfo) {
  struct Case {
    const char* term;
    const char* colorterm;
    struct {
      int colours;
      bool direct;
    } terminfo;
    ColourDepth depth;
  };
  constexpr decltype(Case::terminfo) kNoEntry{-1, false};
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
    EXPECT_EQ(DetectColourDepth(c.term, c.colorterm, c.terminfo.colours, c.terminfo.direct),
              c.depth);
  }
}

TEST(TerminalColour, ColourAtAllFromTerminfoUnlessColortermSaysSo) {
  struct Case {
    const char* term;
    const char* colorterm;
    int terminfoColours;  // -1: no entry
    bool colour;
  };
  for (const Case& c : {
           Case{"xterm", nullptr, 8, true},
           Case{"xterm-256color", nullptr, 256, true},
           Case{"vt100", nullptr, 0, false},  // an entry without colours
           Case{"vt220", nullptr, 0, false},
           Case{"dumb", nullptr, 0, false},
           Case{"dumb", nullptr, -1, false},
           Case{"vt100", "truecolor", 0, true},         // COLORTERM overrides terminfo
           Case{"my-own-terminal", nullptr, -1, true},  // unknown to terminfo: assumed
           Case{"linux", nullptr, 0, true},
           Case{"mono", nullptr, 2, false},
           Case{nullptr, nullptr, -1, false},
           Case{"", nullptr, -1, false},
           Case{nullptr, "24bit", -1, true},
       }) {
    SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + " / " +
                 (c.colorterm ? c.colorterm : "(unset)"));
    EXPECT_EQ(HasColour(c.term, c.colorterm, c.terminfoColours), c.colour);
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

}  // namespace
}  // namespace platform
