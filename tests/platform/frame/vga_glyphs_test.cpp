// The frame builder draws the VGA's own glyphs: the IBM VGA ROM's 8 x 16 in
// 8-dot mode and its 9-dot alternates only in 9-dot mode, bit for bit, where
// console-data's font (the one drawn before) differs from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/frame/font_system.h"
#include "platform/frame/frame_builder.h"
#include "tests/support/mode_three.h"

namespace platform {
namespace {

// The ROM's glyph lines, 16 bytes as 32 hex digits; the 9-dot alternate where
// the VGA BIOS has one.
struct RomGlyph {
  std::uint8_t code;
  const char* eightDot;
  const char* nineDot;
};
constexpr RomGlyph kRomGlyphs[] = {
    {'-', "00000000000000FE0000000000000000", nullptr},
    {'0', "0000386CC6C6D6D6C6C66C3800000000", "00003C66C3C3DBDBC3C3663C00000000"},
    {'@', "0000007CC6C6DEDEDEDCC07C00000000", nullptr},
    {'M', "0000C6EEFEFED6C6C6C6C6C600000000", "0000C3E7FFFFDBC3C3C3C3C300000000"},
    {0xE0, "000000000074CCCCCCCCCC7600000000", nullptr},                             // alpha
    {0xE2, "0000FE6662606060606060F000000000", nullptr},                             // Gamma
    {0xE3, "0000000000FE6C6C6C6C6C6C00000000", nullptr},                             // pi
    {0xE4, "0000FEC6623018183062C6FE00000000", nullptr},                             // Sigma
    {0xE5, "00000000007EC8CCCCCCCC7800000000", nullptr},                             // sigma
    {0xE7, "00000000007E181818181A0C00000000", nullptr},                             // tau
    {0xE8, "000038107CD6D6D6D67C103800000000", "00003C187EDBDBDBDB7E183C00000000"},  // Phi
    {0xE9, "0000386CC6C6FEC6C6C66C3800000000", nullptr},                             // Theta
    {0xEA, "0000386CC6C6C6C66C6C6CEE00000000", nullptr},                             // Omega
    {0xED, "00000000001C56D6D6D6D67C10101000", "00000000000E5BDBDBDBDB7E18181800"},  // phi
    {0xEE, "00000000003E60603860603E00000000", nullptr},                             // epsilon
};

std::uint8_t LineOf(const char* hex, int line) {
  unsigned value = 0;
  std::sscanf(hex + 2 * line, "%2x", &value);
  return static_cast<std::uint8_t>(value);
}

TEST(VgaGlyphs, TheFrameShowsTheRomGlyphsInBothDotModes) {
  ::unsetenv("DADODEZI_FONT");
  std::string error;
  const auto font = LoadSystemFont(error);
  ASSERT_TRUE(font) << error;
  testsupport::ModeThree screen;
  screen.display.cursorStart = 0x20;
  for (std::size_t i = 0; i < std::size(kRomGlyphs); ++i) screen.Put(i, kRomGlyphs[i].code, 0x0F);
  screen.Put(std::size(kRomGlyphs), 0xC4, 0x0F);  // a box line: the ninth column follows the eighth
  const std::uint32_t white = 0xFFFFFFFF;

  for (const bool nineDot : {false, true}) {
    screen.display.nineDot = nineDot;
    Frame frame;
    BuildFrame(screen.display, *font, frame);
    const int width = nineDot ? 9 : 8;
    for (std::size_t i = 0; i < std::size(kRomGlyphs); ++i) {
      const RomGlyph& glyph = kRomGlyphs[i];
      const char* lines = nineDot && glyph.nineDot ? glyph.nineDot : glyph.eightDot;
      for (int y = 0; y < 16; ++y) {
        std::string shown, rom;
        for (int x = 0; x < width; ++x) {
          shown += frame.At(int(i) * width + x, y) == white ? '#' : '.';
          rom += x < 8 && (LineOf(lines, y) & (0x80 >> x)) ? '#' : '.';
        }
        EXPECT_EQ(shown, rom) << "code " << std::hex << int(glyph.code) << std::dec << " line " << y
                              << (nineDot ? " 9-dot" : " 8-dot");
      }
    }
    if (nineDot) {
      const int x = int(std::size(kRomGlyphs)) * 9;
      int drawn = 0;
      for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(frame.At(x + 8, y), frame.At(x + 7, y)) << y;
        drawn += frame.At(x + 8, y) == white;
      }
      EXPECT_EQ(drawn, 1) << "one line of C4h";
    }
  }
}

}  // namespace
}  // namespace platform
