// dadodezi-render on the art formats beside ANSI, files written byte by byte:
// the cells (--bin) and the pixels (--png) with the files' own palettes and
// fonts, SAUCE's width, letter spacing and aspect ratio obeyed and ignored,
// scaled pictures, and the reasons for broken files.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/png_reader.h"
#include "tests/tools/render_tool_fixture.h"
#include "tests/tools/sauce_record.h"

namespace tools {
namespace {

using ArtRender = RenderTool;
using testing_png::ReadPng;

std::string Word(int value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// 2 x 1 cells in runs, with a palette (colour 1 is 63, 0, 0; colour 2 is
// 0, 63, 0) and an 8 x 2 font whose glyph 'A' has its left half set.
std::string XBinWithPaletteAndFont() {
  std::string file = "XBIN\x1A" + Word(2) + Word(1) + std::string(1, 2) + std::string(1, 0x07);
  std::string palette(48, '\0');
  palette[3] = 63;
  palette[7] = 63;
  file += palette;
  std::string font(256 * 2, '\0');
  font['A' * 2] = font['A' * 2 + 1] = static_cast<char>(0xF0);
  file += font;
  file += std::string("\xC1" "A\x21", 3);  // 'A' twice, red on green
  return file;
}

TEST_F(ArtRender, XBinCellsAndPixelsWithItsPaletteAndFont) {
  Write("PIC.XB", XBinWithPaletteAndFont());
  std::string out;
  ASSERT_EQ(Run("--bin " + Path("PIC.XB"), out), 0) << Error();
  EXPECT_EQ(out, std::string("A\x21" "A\x21"));
  ASSERT_EQ(Run("--png " + Path("pic.png") + " " + Path("PIC.XB"), out), 0) << Error();
  const auto png = ReadPng(Path("pic.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 16);
  EXPECT_EQ(png->height, 2);  // the font's two rows
  EXPECT_EQ(png->At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(png->At(4, 1), 0xFF00FF00u);
  EXPECT_EQ(png->At(8, 0), 0xFFFF0000u);
}

TEST_F(ArtRender, BinWidthLetterSpacingAndAspectFromSauceOrNot) {
  std::string cells;
  for (int i = 0; i < 40 * 3; ++i) cells += "\xDB\x1E";
  Write("WIDE.BIN", cells + "\x1A" + SauceRecordBytes(5, 20, 0, 0x04 | 0x08));
  Write("PLAIN.BIN", cells);
  const struct {
    std::string arguments;
    int width, height;
  } cases[] = {
      {Path("WIDE.BIN"), 40 * 9, 65},  // 40 columns, 9 pixels, 48 rows 1.35 as tall
      {"--no-sauce " + Path("WIDE.BIN"), 160 * 8, 16},
      {"--columns 60 --no-sauce " + Path("WIDE.BIN"), 60 * 8, 2 * 16},
      {Path("PLAIN.BIN"), 160 * 8, 16},
      {"--columns 120 --nine-dot --scale 2 " + Path("PLAIN.BIN"), 120 * 9 * 2, 16 * 2},
      {"--columns 120 --aspect " + Path("PLAIN.BIN"), 120 * 8, 19},  // 16 rows 1.2 as tall
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_EQ(Run("--png " + Path("out.png") + " " + c.arguments, out), 0) << Error();
    const auto png = ReadPng(Path("out.png"));
    ASSERT_TRUE(png) << c.arguments;
    EXPECT_EQ(png->width, c.width) << c.arguments;
    EXPECT_EQ(png->height, c.height) << c.arguments;
    EXPECT_EQ(png->At(1, 1), 0xFFFFFF55u) << c.arguments;  // the full block in yellow
  }
}

TEST_F(ArtRender, AnsiWidthFromSauceOrColumnsWrapsThere) {
  // 190 blocks on one line, then a line "end": the blocks wrap at the width.
  const std::string text = "\x1b[1;33m" + std::string(190, '\xDB') + "\r\n\x1b[0mend\r\n";
  Write("WIDE.ANS", text + "\x1A" + SauceRecordBytes(1, 1, 160, 0));
  const struct {
    std::string arguments;
    int columns, rows;
    int lastColumn;  // of the blocks, on the row above "end" (0-based)
  } cases[] = {
      {Path("WIDE.ANS"), 160, 3, 29},
      {"--no-sauce " + Path("WIDE.ANS"), 80, 4, 29},
      {"--columns 100 " + Path("WIDE.ANS"), 100, 3, 89},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_EQ(Run("--png " + Path("out.png") + " " + c.arguments, out), 0) << Error();
    const auto png = ReadPng(Path("out.png"));
    ASSERT_TRUE(png) << c.arguments;
    EXPECT_EQ(png->width, c.columns * 8) << c.arguments;
    EXPECT_EQ(png->height, c.rows * 16) << c.arguments;
    const int y = (c.rows - 2) * 16 + 8;
    EXPECT_EQ(png->At(c.lastColumn * 8 + 4, y), 0xFFFFFF55u) << c.arguments;
    EXPECT_EQ(png->At((c.lastColumn + 1) * 8 + 4, y), 0xFF000000u) << c.arguments;
  }
}

TEST_F(ArtRender, TundraColoursAsTheyAre) {
  std::string file = "\x18TUNDRA24";
  file += std::string("\x06\xDB\x00\x12\x34\x56\x00\x00\x00\x00", 10);
  file += std::string("\x06 \x00\x00\x00\x00\x00\xAB\xCD\xEF", 10);
  Write("COLOUR.TND", file);
  std::string out;
  ASSERT_EQ(Run("--png " + Path("t.png") + " " + Path("COLOUR.TND"), out), 0) << Error();
  const auto png = ReadPng(Path("t.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 640);
  EXPECT_EQ(png->At(3, 3), 0xFF123456u);
  EXPECT_EQ(png->At(12, 3), 0xFFABCDEFu);
  ASSERT_EQ(Run(Path("COLOUR.TND"), out), 0) << Error();
  EXPECT_EQ(out.rfind("\x1b[0;38;2;18;52;86;48;2;0;0;0m\u2588", 0), 0u) << out;
}

TEST_F(ArtRender, PcBoardCodesAreColoursNotText) {
  Write("MENU.PCB", "@X1Fhi@X4E!\r\n");
  std::string out;
  ASSERT_EQ(Run("--bin " + Path("MENU.PCB"), out), 0) << Error();
  ASSERT_EQ(out.size(), 160u);
  EXPECT_EQ(out.substr(0, 6), "h\x1Fi\x1F!\x4E");
}

TEST_F(ArtRender, BrokenFilesFailWithTheirReasonAndNonArtIsSkipped) {
  Write("CUT.XB", "XBIN\x1A" + Word(80) + Word(25) + std::string(1, 16) + std::string(1, 0) + "AB");
  Write("PHOTO.ANS", "GIF89a rest of an image");
  std::string out;
  EXPECT_EQ(Run("--bin " + Path("CUT.XB"), out), 1);
  EXPECT_NE(Error().find("CUT.XB: XBin: header says 80 x 25 cells but the data holds 1"),
            std::string::npos)
      << Error();
  EXPECT_EQ(out, "");
  EXPECT_EQ(Run("--bin " + Path("PHOTO.ANS"), out), 1);
  EXPECT_NE(Error().find("PHOTO.ANS: skipped: a GIF image"), std::string::npos) << Error();
}

}  // namespace
}  // namespace tools
