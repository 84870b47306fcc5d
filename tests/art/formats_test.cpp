// The art formats' loaders on files written byte by byte from the formats'
// descriptions: the cells, palettes and fonts they give, and the reasons for
// files whose headers are cut short or lie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/art_kind.h"
#include "art/artworx.h"
#include "art/binary_text.h"
#include "art/ice_draw.h"
#include "art/pcboard.h"
#include "art/tundra.h"
#include "art/xbin.h"

namespace art {
namespace {

using ByteString = std::vector<std::uint8_t>;

ByteString Of(const std::string& text) {
  return ByteString(text.begin(), text.end());
}
// A literal with every byte, NULs too.
template <std::size_t N>
ByteString Of(const char (&text)[N]) {
  return ByteString(text, text + N - 1);
}
void Add(ByteString& to, const ByteString& more) {
  to.insert(to.end(), more.begin(), more.end());
}
void AddWord(ByteString& to, std::uint16_t value) {
  to.push_back(static_cast<std::uint8_t>(value));
  to.push_back(static_cast<std::uint8_t>(value >> 8));
}
void AddBig(ByteString& to, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<std::uint8_t>(value >> shift));
}
std::string Cells(const Picture& picture) {
  return std::string(picture.cells.begin(), picture.cells.end());
}

ByteString XBinHeader(std::uint16_t width, std::uint16_t height, std::uint8_t fontHeight,
                      std::uint8_t flags) {
  ByteString bytes = Of("XBIN\x1A");
  AddWord(bytes, width);
  AddWord(bytes, height);
  bytes.push_back(fontHeight);
  bytes.push_back(flags);
  return bytes;
}

// 4 x 2 cells: "ABCD" in 1Fh, "EEEE" in 20h..23h.
const std::string kFourByTwo = std::string("A\x1F" "B\x1F" "C\x1F" "D\x1F") + "E\x20" "E\x21" "E\x22" "E\x23";

TEST(XBin, CompressedAndRawGiveTheSameCellsWithPaletteAndFont) {
  ByteString palette;
  for (int i = 0; i < 48; ++i) palette.push_back(static_cast<std::uint8_t>(i));
  ByteString font(256 * 8);
  font['A' * 8] = 0x81;

  ByteString raw = XBinHeader(4, 2, 8, 0x03);
  Add(raw, palette);
  Add(raw, font);
  Add(raw, Of(kFourByTwo));

  // The same cells in runs of every kind: attribute repeated over A B (10b),
  // raw C D (00b), character E repeated with its attributes (01b).
  ByteString compressed = XBinHeader(4, 2, 8, 0x07);
  Add(compressed, palette);
  Add(compressed, font);
  Add(compressed, {0x81, 0x1F, 'A', 'B'});
  Add(compressed, {0x01, 'C', 0x1F, 'D', 0x1F});
  Add(compressed, {0x43, 'E', 0x20, 0x21, 0x22, 0x23});

  for (const ByteString& file : {raw, compressed}) {
    const LoadResult result = LoadXBin(file);
    ASSERT_TRUE(result.picture) << result.problem;
    EXPECT_EQ(result.picture->width, 4u);
    EXPECT_EQ(result.picture->height, 2u);
    EXPECT_EQ(Cells(*result.picture), kFourByTwo);
    ASSERT_TRUE(result.picture->palette);
    EXPECT_EQ((*result.picture->palette)[1], 0x0C1014u);  // 3, 4, 5 of 63
    ASSERT_TRUE(result.picture->font);
    EXPECT_EQ(result.picture->font->height, 8);
    EXPECT_EQ(result.picture->font->bits['A' * 8], 0x81);
    EXPECT_FALSE(result.picture->iceColours);
  }
}

TEST(XBin, BothRepeatedNonBlinkAnd512Glyphs) {
  ByteString file = XBinHeader(3, 1, 1, 0x02 | 0x04 | 0x08 | 0x10);
  Add(file, ByteString(512, 0x55));
  Add(file, {0xC2, 'Z', 0x4E});
  const LoadResult result = LoadXBin(file);
  ASSERT_TRUE(result.picture) << result.problem;
  EXPECT_EQ(Cells(*result.picture), "Z\x4EZ\x4EZ\x4E");
  EXPECT_TRUE(result.picture->iceColours);
  EXPECT_EQ(result.picture->font->glyphs, 512);
  EXPECT_FALSE(result.picture->palette);
}

TEST(Formats, CutShortAndLyingHeadersSayWhatIsWrong) {
  ByteString xbinTooFew = XBinHeader(4, 2, 16, 0);
  Add(xbinTooFew, Of("A\x07"));
  ByteString xbinFont = XBinHeader(1, 1, 33, 0x02);
  ByteString xbinRunShort = XBinHeader(4, 1, 16, 0x04);
  Add(xbinRunShort, {0x03, 'A', 7});
  ByteString xbinRunPast = XBinHeader(2, 1, 16, 0x04);
  Add(xbinRunPast, {0xC5, 'A', 7});
  ByteString xbinNoFont = XBinHeader(1, 1, 16, 0x02);
  Add(xbinNoFont, ByteString(100));
  ByteString idfBack = Of("\x04" "1.4");
  for (int v : {5, 0, 2, 0}) AddWord(idfBack, std::uint16_t(v));
  Add(idfBack, ByteString(kIdfTrailerBytes));
  ByteString idfRun = Of("\x04" "1.4");
  for (int v : {0, 0, 79, 0}) AddWord(idfRun, std::uint16_t(v));
  Add(idfRun, {0x01, 0x00, 0x05});
  Add(idfRun, ByteString(kIdfTrailerBytes));
  ByteString tundraPosition = Of("\x18TUNDRA24\x01");
  AddBig(tundraPosition, 3);
  ByteString tundraColumn = Of("\x18TUNDRA24\x01");
  AddBig(tundraColumn, 0);
  AddBig(tundraColumn, 80);
  ByteString tundraColour = Of("\x18TUNDRA24\x02" "A\x00\xFF");

  const struct {
    const char* what;
    LoadResult (*load)(Bytes);
    ByteString bytes;
    const char* says;
  } cases[] = {
      {"XBin header", LoadXBin, Of("XBIN\x1A\x04"), "header cut short"},
      {"XBin mark", LoadXBin, Of("XBIM\x1A\x01\x00\x01\x00\x10\x00"), "no XBIN mark"},
      {"XBin cells", LoadXBin, xbinTooFew, "header says 4 x 2 cells but the data holds 1"},
      {"XBin font height", LoadXBin, xbinFont, "font height 33 is not 1 to 32"},
      {"XBin font", LoadXBin, xbinNoFont, "font cut short"},
      {"XBin run short", LoadXBin, xbinRunShort, "a run is cut short"},
      {"XBin run past", LoadXBin, xbinRunPast, "a run goes past the picture's last cell"},
      {"ADF", LoadArtworx, ByteString(1000), "cut short: 1000 bytes"},
      {"IDF mark", LoadIceDraw, Of("\x04" "1.3" "\0\0\0\0\0\0\0\0"), "no iCE Draw 1.4 mark"},
      {"IDF edges", LoadIceDraw, idfBack, "is left of its left edge"},
      {"IDF run", LoadIceDraw, idfRun, "a run is cut short at byte 12"},
      {"IDF trailer", LoadIceDraw, Of("\x04" "1.4" "\0\0\0\0\0\0\0\0AB"), "font and palette cut short"},
      {"Tundra mark", LoadTundra, Of("\x18TUNDRA23"), "no TUNDRA24 mark"},
      {"Tundra position", LoadTundra, tundraPosition, "a position is cut short at byte 9"},
      {"Tundra column", LoadTundra, tundraColumn, "a position at column 80 of 80"},
      {"Tundra colour", LoadTundra, tundraColour, "a colour is cut short"},
      {"BIN", [](Bytes b) { return LoadBinaryText(b, 160, false); }, ByteString{}, "no cells"},
  };
  for (const auto& c : cases) {
    const LoadResult result = c.load(c.bytes);
    EXPECT_FALSE(result.picture) << c.what;
    EXPECT_NE(result.problem.find(c.says), std::string::npos) << c.what << ": " << result.problem;
  }
}

TEST(BinaryText, RowsOfTheGivenWidthTheLastFilledWithBlanks) {
  const LoadResult result = LoadBinaryText(Of("A\x01" "B\x02" "C\x03"), 2, true);
  ASSERT_TRUE(result.picture);
  EXPECT_EQ(result.picture->height, 2u);
  EXPECT_EQ(Cells(*result.picture), std::string("A\x01" "B\x02" "C\x03" " \x07"));
  EXPECT_TRUE(result.picture->iceColours);
}

TEST(Artworx, PaletteThroughTheTextColoursDacEntriesAndItsFont) {
  ByteString file{1};
  for (int entry = 0; entry < 64; ++entry) Add(file, {std::uint8_t(entry), 0, 63});
  ByteString font(4096);
  font[0xDB * 16 + 3] = 0x3C;
  Add(file, font);
  std::string row;
  for (int i = 0; i < 80; ++i) row += "x\x6E";
  Add(file, Of(row));
  const LoadResult result = LoadArtworx(file);
  ASSERT_TRUE(result.picture) << result.problem;
  EXPECT_EQ(result.picture->width, 80u);
  EXPECT_EQ(result.picture->height, 1u);
  EXPECT_TRUE(result.picture->iceColours);
  const Palette& palette = *result.picture->palette;
  EXPECT_EQ(palette[6], SixToEight(0x14) << 16 | 0xFF);  // brown is entry 14h
  EXPECT_EQ(palette[8], SixToEight(0x38) << 16 | 0xFF);
  EXPECT_EQ(result.picture->font->bits[0xDB * 16 + 3], 0x3C);
}

TEST(IceDraw, RunsOfCellsTheWidthFromTheHeaderFontAndPaletteAtTheEnd) {
  ByteString file = Of("\x04" "1.4");
  for (int v : {0, 0, 2, 1}) AddWord(file, std::uint16_t(v));
  Add(file, {0x01, 0x00, 0x04, 0x00, 'X', 0x4E});
  Add(file, Of("Y\x9F"));
  ByteString font(4096);
  font['X' * 16] = 0xAA;
  Add(file, font);
  for (int i = 0; i < 16; ++i) Add(file, {std::uint8_t(4 * i), 0, 0});
  const LoadResult result = LoadIceDraw(file);
  ASSERT_TRUE(result.picture) << result.problem;
  EXPECT_EQ(result.picture->width, 3u);
  EXPECT_EQ(result.picture->height, 2u);
  EXPECT_EQ(Cells(*result.picture), std::string("X\x4EX\x4EX\x4EX\x4EY\x9F \x07"));
  EXPECT_EQ((*result.picture->palette)[15], SixToEight(60) << 16);
  EXPECT_EQ(result.picture->font->bits['X' * 16], 0xAA);
  EXPECT_TRUE(result.picture->iceColours);
}

TEST(PcBoard, ColourCodesClearScreenPositionsAndPlainAt) {
  const LoadResult result =
      LoadPcBoard(Of("gone@CLS@@X1Fab@x4c\r\n@POS:5@c@X0Ed\t@e@X\r\n\x1A" "after"));
  ASSERT_TRUE(result.picture);
  const Picture& picture = *result.picture;
  EXPECT_EQ(picture.width, 80u);
  EXPECT_EQ(picture.height, 2u);
  const std::string cells = Cells(picture);
  EXPECT_EQ(cells.substr(0, 6), "a\x1F" "b\x1F" "@\x1F");
  EXPECT_EQ(cells.substr(6, 2), "x\x1F");  // @x4c: the code is upper-case X only
  const std::string second = cells.substr(160);
  EXPECT_EQ(second.substr(2 * 4, 4), "c\x1F" "d\x0E");
  EXPECT_EQ(second.substr(2 * 8, 8), "@\x0E" "e\x0E" "@\x0E" "X\x0E");
  EXPECT_EQ(second.substr(2 * 12, 2), " \x07");
}

TEST(Tundra, EveryCellKeepsItsOwnColoursAndPositionsMoveTheCursor) {
  ByteString file = Of("\x18TUNDRA24");
  Add(file, Of("A"));
  Add(file, {2, 'B'});
  AddBig(file, 0x123456);
  Add(file, {4, 'C'});
  AddBig(file, 0x654321);
  Add(file, {6, 'D'});
  AddBig(file, 0x0000FF);
  AddBig(file, 0xFF0000);
  Add(file, {1});
  AddBig(file, 2);  // row
  AddBig(file, 78);  // column
  Add(file, Of("\r\n\t"));
  const LoadResult result = LoadTundra(file);
  ASSERT_TRUE(result.picture) << result.problem;
  const Picture& picture = *result.picture;
  EXPECT_EQ(picture.height, 4u);
  EXPECT_EQ(Cells(picture).substr(0, 8), "A\x07" "B\x07" "C\x07" "D\x07");
  const std::vector<std::uint32_t> first(picture.colours.begin(), picture.colours.begin() + 8);
  EXPECT_EQ(first, (std::vector<std::uint32_t>{0xAAAAAA, 0, 0x123456, 0, 0x123456, 0x654321,
                                                0x0000FF, 0xFF0000}));
  // CR and LF are characters; the tab wraps to the next row.
  EXPECT_EQ(Cells(picture).substr(2 * (2 * 80 + 78), 4), "\r\x07\n\x07");
  EXPECT_EQ(Cells(picture).substr(2 * (3 * 80), 2), "\t\x07");
}

TEST(Tundra, SixteenMostUsedColoursTheRestTheNearestWithBrightBackgrounds) {
  // Colour i (i = 0-16) in i + 2 cells as foreground on white; one step from
  // colour 3, once: white and colours 16 down to 2 are kept, colours 0 and 1
  // and the odd one drawn as their nearest.
  Picture picture;
  picture.width = 200;
  picture.height = 1;
  const auto colour = [](std::uint32_t i) { return i * 0x0E0E0E; };
  for (std::uint32_t i = 0; i <= 16; ++i) {
    for (std::uint32_t n = 0; n < i + 2; ++n) picture.colours.push_back(colour(i)), picture.colours.push_back(0xFFFFFF);
  }
  picture.colours.push_back(colour(3) + 0x010101);
  picture.colours.push_back(0xFFFFFF);
  const std::size_t cells = picture.colours.size() / 2;
  picture.width = static_cast<std::uint32_t>(cells);
  picture.cells.assign(2 * cells, 'x');
  ToSixteenColours(picture, picture.width, 1);
  ASSERT_TRUE(picture.palette);
  EXPECT_TRUE(picture.colours.empty());
  EXPECT_TRUE(picture.iceColours);
  const Palette& palette = *picture.palette;
  EXPECT_EQ(palette[0], 0xFFFFFFu) << "the most used first";
  EXPECT_EQ(palette[1], colour(16));
  EXPECT_EQ(palette[15], colour(2));
  const auto foreground = [&](std::size_t cell) { return palette[picture.cells[2 * cell + 1] & 0x0F]; };
  EXPECT_EQ(picture.cells[1] >> 4, 0) << "white background: index 0";
  EXPECT_EQ(foreground(0), colour(2)) << "colour 0 left out: the nearest kept, colour 2";
  EXPECT_EQ(foreground(cells - 1), colour(3)) << "one step from colour 3";
  EXPECT_EQ(foreground(2), colour(2)) << "colour 1 too";
}

TEST(Recognise, BySauceTypeElseExtensionAndNoArtBySignature) {
  const ByteString gif = Of("GIF89a......"), text = Of("\x1B[0mhello"), zip = Of("PK\x03\x04..");
  const struct {
    const char* name;
    const ByteString& first;
    std::optional<SauceType> sauce;
    ArtKind kind;
  } cases[] = {
      {"a.ans", text, std::nullopt, ArtKind::Ansi},
      {"a.asc", text, std::nullopt, ArtKind::Ansi},
      {"FILE_ID.DIZ", text, std::nullopt, ArtKind::Ansi},
      {"a.bin", text, std::nullopt, ArtKind::BinaryText},
      {"dir/A.XB", text, std::nullopt, ArtKind::XBin},
      {"a.adf", text, std::nullopt, ArtKind::Artworx},
      {"a.IDF", text, std::nullopt, ArtKind::IceDraw},
      {"a.pcb", text, std::nullopt, ArtKind::PcBoard},
      {"a.tnd", text, std::nullopt, ArtKind::Tundra},
      {"pack.zip:a.tnd", text, std::nullopt, ArtKind::Tundra},
      {"a.ans", text, SauceType{5, 80}, ArtKind::BinaryText},
      {"a.ans", text, SauceType{6, 0}, ArtKind::XBin},
      {"a.ans", text, SauceType{1, 4}, ArtKind::PcBoard},
      {"a.ans", text, SauceType{1, 8}, ArtKind::Tundra},
      {"a.bin", text, SauceType{1, 1}, ArtKind::Ansi},
      {"a.adf", text, SauceType{1, 1}, ArtKind::Artworx},
      {"a.ans", text, SauceType{1, 3}, ArtKind::NotArt},
      {"a.ans", text, SauceType{2, 0}, ArtKind::NotArt},
      {"a.ans", gif, std::nullopt, ArtKind::NotArt},
      {"a.bin", zip, std::nullopt, ArtKind::NotArt},
      {"a.bin", zip, SauceType{5, 80}, ArtKind::BinaryText},
      {"a.com", text, std::nullopt, ArtKind::NotArt},
      {"a.rip", text, std::nullopt, ArtKind::NotArt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Recognise(c.name, c.first, c.sauce).kind, c.kind) << c.name;
  }
  EXPECT_EQ(Recognise("x.ans", gif, std::nullopt).notArt, "a GIF image");
  EXPECT_EQ(Recognise("x", Of("\x89PNG\r\n\x1A\n"), std::nullopt).notArt, "a PNG image");
  EXPECT_EQ(Recognise("x", Of("\xFF\xD8\xFF\xE0"), std::nullopt).notArt, "a JPEG image");
  EXPECT_EQ(Recognise("x", Of("MZ\x90"), std::nullopt).notArt, "a DOS or Windows program");
}

}  // namespace
}  // namespace art
