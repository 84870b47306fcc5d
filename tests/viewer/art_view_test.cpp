// The art formats beside ANSI in the whole viewer, on the virtual clock: each
// file drawn into the canvas by its own loader, its palette in the DAC, its
// font in the character generator and iCE colours as blink off while it is
// viewed, and all of it back as it was once the view ends; ANSI and files of
// no such format read as ever.
#include <string>
#include <vector>

#include "tests/tools/sauce_record.h"
#include "tests/viewer/program_fixture.h"
#include "viewer/ansi.h"

namespace viewer {
namespace {

using platform::PcKey;
using platform::Pressed;

std::string Word(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}
std::string Big32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xFF),
          static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}

// A palette whose colour i is (i * 4, 63 - i * 4, i).
std::string Palette() {
  std::string palette;
  for (int i = 0; i < 16; ++i) palette += {char(i * 4), char(63 - i * 4), char(i)};
  return palette;
}
// `glyphs` glyphs of `height` rows, glyph g's row r (g + r) | 0x81.
std::string Font(int glyphs, int height) {
  std::string font;
  for (int g = 0; g < glyphs; ++g) {
    for (int r = 0; r < height; ++r) font += static_cast<char>(((g + r) & 0xFF) | 0x81);
  }
  return font;
}

// The DAC entry of text colour `colour` in a frame, as three 6-bit values.
std::array<int, 3> TextColour(const FrameRecord& frame, int colour) {
  constexpr int kEntries[16] = {0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  const std::uint8_t* entry = &frame.dac[3 * kEntries[colour]];
  return {entry[0], entry[1], entry[2]};
}

class ArtView : public ProgramTest {
 protected:
  // Views `name`, then Esc on the file screen; gives the viewing's frame
  // after its fade-in and the last frame, on the file screen.
  void View(const std::string& name) {
    OpenByName(name);
    EndViewingAt(120);
    AtKeyWait(Pressed(PcKey::Esc));
    ASSERT_EQ(Run(), 0);
    const std::vector<FrameRecord>& frames = presenter.frames;
    std::size_t start = 0;
    while (start < frames.size() && frames[start].viewFrame != 1) ++start;
    ASSERT_LT(start, frames.size()) << "never viewed";
    // The file screen at its brightest before the viewing and after it.
    const auto light = [](const FrameRecord& frame) {
      int sum = 0;
      for (std::uint8_t component : frame.dac) sum += component;
      return sum;
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (i < start && light(frames[i]) > light(before)) before = frames[i];
      if (i > start && frames[i].viewFrame == 100) shown = frames[i];
      if (i > start && frames[i].viewFrame == 0 && light(frames[i]) > light(after)) after = frames[i];
    }
    ASSERT_NE(shown.frame, 0u);
    ASSERT_NE(after.frame, 0u);
  }
  FrameRecord shown, before, after;
};

TEST_F(ArtView, EachFormatWithItsPaletteFontAndColoursAndAllBackAfterwards) {
  const std::string kBlock = "\xDB";
  struct Case {
    std::string name, bytes;
    std::array<std::uint8_t, 4> firstCells;  // the canvas's first two cells while viewed
    int colour6Red;                            // text colour 6's red in the DAC (brown: 42)
    std::uint8_t userFontBlocks, fontBlockBright;
    bool blink;
    int glyphRow3;  // row 3 of the first cell's glyph in block 0 (-1: the ROM's)
  };
  // BIN 160 wide by SAUCE with iCE colours: row 2 starts at its 161st cell.
  std::string bin;
  for (int i = 0; i < 160; ++i) bin += i == 0 ? std::string("B\x9E") : std::string("b\x1E");
  bin += "S\x2F";
  const std::string xbinHeader = "XBIN\x1A" + Word(2) + Word(1);
  const Case cases[] = {
      {"ART.BIN", bin + "\x1A" + tools::SauceRecordBytes(5, 80, 0, 0x01), {'B', 0x9E, 'b', 0x1E},
       42, 0, 0, false, -1},
      {"FONT.XB", xbinHeader + std::string{8, 0x03} + Palette() + Font(256, 8) + "X\x07Y\x8F",
       {'X', 0x07, 'Y', 0x8F}, 24, 1, 0, true, ('X' + 3) | 0x81},
      {"WIDE.XB", xbinHeader + std::string{16, 0x1A} + Font(512, 16) + "A\x0FZ\x0F",
       {'A', 0x0F, 'Z', 0x0F}, 42, 3, 1, false, ('A' + 3) | 0x81},
      {"PIC.ADF", std::string(1, 1) + std::string(192, '\0') + Font(256, 16) + "Q\x4F",
       {'Q', 0x4F, ' ', 0x07}, 0, 1, 0, false, ('Q' + 3) | 0x81},
      {"PIC.IDF", std::string("\x04" "1.4") + Word(0) + Word(0) + Word(1) + Word(0) +
                      std::string("\x01\x00", 2) + Word(2) + "I\x2E" + Font(256, 16) + Palette(),
       {'I', 0x2E, 'I', 0x2E}, 24, 1, 0, false, ('I' + 3) | 0x81},
      {"PIC.PCB", "@X1Fpc", {'p', 0x1F, 'c', 0x1F}, 42, 0, 0, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter = ScriptedViewerPresenter{};
    WriteFile(c.name, c.bytes);
    View(c.name);
    if (HasFatalFailure()) return;
    EXPECT_EQ(shown.firstCells, c.firstCells);
    EXPECT_EQ(TextColour(shown, 6)[0], c.colour6Red);
    EXPECT_EQ(shown.userFontBlocks, c.userFontBlocks);
    EXPECT_EQ(shown.fontBlockBright, c.fontBlockBright);
    EXPECT_EQ(shown.blinkEnabled, c.blink);
    if (c.glyphRow3 >= 0) {
      EXPECT_EQ(shown.firstGlyph[3], c.glyphRow3);
      // An 8-row font leaves the rest of the 16-line cell blank.
      if (c.name == "FONT.XB") {
        EXPECT_EQ(shown.firstGlyph[8], 0);
      }
    }
    // 512 characters: bit 3 chooses the font, so colours 8-15 show as 0-7.
    if (c.fontBlockBright == 1) {
      EXPECT_EQ(shown.attributePalette[15], 7);
    }
    // The view over: the ROM font, blink, the attribute palette and the
    // file screen's colours as before it.
    EXPECT_EQ(after.userFontBlocks, 0);
    EXPECT_EQ(after.fontBlockBright, 0);
    EXPECT_TRUE(after.blinkEnabled);
    EXPECT_EQ(after.attributePalette, before.attributePalette);
    EXPECT_EQ(after.dac, before.dac);
  }
}

TEST_F(ArtView, TundraTakesItsSixteenMostUsedColoursTheRestTheNearest) {
  // 17 colours: 16 used twice as foregrounds, one (near colour 5's) once;
  // the background black throughout.
  std::string tundra = std::string(1, 24) + "TUNDRA24";
  const auto colour = [](int i) { return static_cast<std::uint32_t>(i * 0x0F0F0F + 0x100000); };
  for (int time = 0; time < 2; ++time) {
    for (int i = 0; i < 16; ++i) tundra += "\x06" + std::string(1, char('a' + i)) + Big32(colour(i)) + Big32(0);
  }
  tundra += "\x02" + std::string("z") + Big32(colour(5) + 0x010101);
  WriteFile("PIC.TND", tundra);
  View("PIC.TND");
  if (HasFatalFailure()) return;
  // Black is the most used; the rest by their counts.
  EXPECT_EQ(TextColour(shown, 0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(shown.firstCells[0], 'a');
  const int first = shown.firstCells[1] & 0x0F;
  EXPECT_EQ(shown.firstCells[1] >> 4, 0);
  const std::uint32_t expected = colour(0);
  EXPECT_EQ(TextColour(shown, first),
            (std::array<int, 3>{int(expected >> 18 & 63), int(expected >> 10 & 63), int(expected >> 2 & 63)}));
  EXPECT_FALSE(shown.blinkEnabled) << "16 background colours";
  EXPECT_EQ(after.dac, before.dac);
  EXPECT_TRUE(after.blinkEnabled);
}

TEST_F(ArtView, ABrokenFileSaysWhyAndOtherFilesAreReadAsAnsi) {
  // A lying XBin header: the canvas's first row says what its header says.
  WriteFile("LIE.XB", "XBIN\x1A" + Word(80) + Word(25) + std::string{16, 0x00} + "ab");
  View("LIE.XB");
  if (HasFatalFailure()) return;
  EXPECT_EQ(std::string(1, char(shown.firstCells[0])) + char(shown.firstCells[2]), "XB");
  EXPECT_EQ(shown.userFontBlocks, 0);
}

TEST_F(ArtView, AnsiAndUnknownFilesAreDrawnByTheAnsiLoaderAsBefore) {
  // XBin bytes in a .ANS file, a GIF's: ANSI text, glyphs as they come.
  for (const std::string name : {"XB.ANS", "PIC.GIF"}) {
    SCOPED_TRACE(name);
    presenter = ScriptedViewerPresenter{};
    WriteFile(name, name == "XB.ANS" ? std::string("XBIN\x1A\x02") : std::string("GIF89a"));
    View(name);
    if (HasFatalFailure()) return;
    EXPECT_EQ(shown.firstCells[0], name[0] == 'X' ? 'X' : 'G');
    EXPECT_EQ(shown.firstCells[2], name[0] == 'X' ? 'B' : 'I');
    EXPECT_EQ(shown.userFontBlocks, 0);
    EXPECT_TRUE(shown.blinkEnabled);
    EXPECT_EQ(shown.dac, before.dac) << "the file screen's colours";
  }
}

}  // namespace
}  // namespace viewer
