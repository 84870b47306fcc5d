#include "platform/terminal/cells/captured_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct Cell {
  int row;
  int column;
  std::uint8_t character;
  std::uint8_t attribute;
};

TEST(CapturedScreen, TextAndColoursBecomeCells) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Cell> expected;
  };
  const std::vector<Case> cases = {
      {"plain", "ab", {{0, 0, 'a', 0x07}, {0, 1, 'b', 0x07}, {0, 2, ' ', 0x07}}},
      {"red", "\x1b[31mA", {{0, 0, 'A', 0x04}}},
      {"bold brightens", "\x1b[1;31mB\x1b[22mb", {{0, 0, 'B', 0x0C}, {0, 1, 'b', 0x04}}},
      {"yellow on blue", "\x1b[44m\x1b[33mC", {{0, 0, 'C', 0x16}}},
      {"bright background made dark", "\x1b[101mZ", {{0, 0, 'Z', 0x47}}},
      {"reverse", "\x1b[7mR\x1b[27mr", {{0, 0, 'R', 0x70}, {0, 1, 'r', 0x07}}},
      {"256 colours", "\x1b[38;5;9mX\x1b[38;5;244mY", {{0, 0, 'X', 0x0C}, {0, 1, 'Y', 0x07}}},
      {"24-bit", "\x1b[38;2;0;0;170;48;2;170;85;0mY", {{0, 0, 'Y', 0x61}}},
      {"reset", "\x1b[32;41mG\x1b[0mg\x1b[39;49mh", {{0, 1, 'g', 0x07}, {0, 2, 'h', 0x07}}},
      {"cp437 text", "\xc3\xa9\xe2\x96\x88", {{0, 0, 0x82, 0x07}, {0, 1, 0xDB, 0x07}}},
      {"no cp437 code", "\xe2\x82\xac!", {{0, 0, '?', 0x07}, {0, 1, '!', 0x07}}},
      {"lines", "1\n\n3", {{0, 0, '1', 0x07}, {1, 0, ' ', 0x07}, {2, 0, '3', 0x07}}},
      {"cut at 80 columns",
       std::string(79, '.') + "ab\nc",
       {{0, 79, 'a', 0x07}, {1, 0, 'c', 0x07}}},
      {"cut at 25 rows", std::string(24, '\n') + "y\nz", {{24, 0, 'y', 0x07}}},
      {"other sequences skipped",
       "\x1b]8;;http://x\x1b\\L\x1b[?25lM",
       {{0, 0, 'L', 0x07}, {0, 1, 'M', 0x07}}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> memory(4000, 0xAA);
    ParseCapturedScreen(c.text, memory.data());
    for (const Cell& cell : c.expected) {
      const int offset = 2 * (cell.row * 80 + cell.column);
      EXPECT_EQ(memory[offset], cell.character) << c.name << " at " << cell.column;
      EXPECT_EQ(memory[offset + 1], cell.attribute) << c.name << " at " << cell.column;
    }
  }
}

}  // namespace
}  // namespace platform
